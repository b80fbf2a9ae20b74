/*
 * Gives the profile tests a configuration built in code, a preferences store held in memory and
 * the two profile managers on top of them. Nothing is loaded when a test starts: the managers
 * exist, and a test calls LoadData when it wants the profiles created or read. Stored shows what
 * was written, and Restart replaces the managers while keeping the store, which imitates closing
 * and reopening the program. The amounts, ids and orders set here are repeated in the expected
 * texts and numbers of the tests, so a change has to be made in both.
 */
#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/ConfigManager.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/profiles/PlayerProfileManager.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace Orv::Core::Testing {

// The profiles never load assets; the configuration manager only needs one to exist.
class NoResources final : public IResourceManager {
public:
    void UnloadResource(const std::string&) override {}
    // The lookups report a miss, while the loads below throw, so a test that comes to need an
    // asset fails at once.
    std::optional<CachedAsset> FindCachedAsset(const std::string&) override { return std::nullopt; }
    std::shared_ptr<Engine::Scene::GameObject> FindCachedTemplate(const std::string&) override { return nullptr; }
    Engine::Async::Task<CachedAsset> LoadAssetResource(std::string, std::type_index) override
    {
        // This body is not a coroutine, so the exception leaves the call itself and does not wait
        // for the task to be awaited.
        throw std::logic_error("no assets in profile tests");
    }
    Engine::Async::Task<std::shared_ptr<Engine::Scene::GameObject>> LoadTemplateResource(std::string) override
    {
        throw std::logic_error("no assets in profile tests");
    }
    void CacheTemplate(const std::string&, std::shared_ptr<Engine::Scene::GameObject>) override {}
};

// Sets nothing but the id. Level, amount and lists keep their defaults until the caller fills them
// in.
template <typename T>
std::shared_ptr<T> ContentOf(std::string id)
{
    auto content = std::make_shared<T>();
    content->Id = std::move(id);
    return content;
}

inline std::shared_ptr<BuildingContent> Building(std::string_view kind, int spot, int level)
{
    auto content = std::make_shared<BuildingContent>();
    // A building is described by its kind and the content's own id is left unset; the state made
    // from it carries the kind's name as its id.
    content->Type = EntityKindMarker::Of(kind);
    content->SpotId = spot;
    content->Level = level;
    return content;
}

// A small configuration: three resources, a level whose battle profile starts with some of every content
// kind, a hero with an experience table, three levels in order and a meta start character.
class ProfilesFixture : public ::testing::Test {
protected:
    ProfilesFixture()
    {
        // The members are initialized before this body runs, so the managers already exist without
        // a configuration. That works because they ask for it no earlier than LoadData.
        auto configs = std::make_shared<GlobalConfigStorage>();
        configs->ResourcesConfig = std::make_shared<ResourcesConfig>();
        // This order is also the order of the resources in the stored profile and of the counter
        // entities.
        for (const char* id : {"soft", "hard", "xp"}) {
            ResourceData data;
            data.ResourceId = id;
            configs->ResourcesConfig->ResourceDatas.push_back(data);
        }
        configs->LevelConfig = std::make_shared<LevelConfig>();
        configs->LevelConfig->PlayerProfileConfig = std::make_shared<PlayerProfileConfig>();
        // The states are stored in the order of this list, and the expected profile text depends
        // on it.
        auto& start = configs->LevelConfig->PlayerProfileConfig->PlayerStartContent;
        auto soft = ContentOf<ResourceContent>("soft");
        soft->Amount = 100;
        start.push_back(soft);
        start.push_back(Building("NexusComponent", 0, 1));
        // Kept in a member so that a test can check afterwards that playing did not alter the
        // configured list.
        ConfiguredOutpost = ContentOf<OutpostContent>("outpost_1");
        ConfiguredOutpost->Level = 1;
        ConfiguredOutpost->KilledEnemyPoints = std::make_shared<std::vector<bool>>(std::vector<bool>{false, true});
        start.push_back(ConfiguredOutpost);
        auto ability = ContentOf<AbilityContent>("dash");
        ability->Level = 1;
        start.push_back(ability);
        start.push_back(ContentOf<PerkContent>("crit"));

        configs->MetaProfileConfig = std::make_shared<MetaProfileConfig>();
        configs->MetaProfileConfig->StartCharacterId = "hero";
        auto hero = ContentOf<CharacterContent>("hero");
        hero->Level = 1;
        configs->MetaProfileConfig->MetaStartContent.push_back(hero);

        configs->LevelHolderConfig = std::make_shared<LevelHolderConfig>();
        for (const char* id : {"level_1", "level_2", "level_3"}) {
            configs->LevelHolderConfig->_datas.push_back(LevelGroupData{id, std::string("Scenes/") + id, ""});
            configs->LevelHolderConfig->_levelsOrder.emplace_back(id);
        }

        // The resolver throws for any address, so the document below has to be complete in itself.
        ConfigJsonContext context([](const std::string& address) -> nlohmann::json {
            throw std::runtime_error("no asset " + address);
        });
        configs->CharacterHolderConfig = context.ReadDocument<CharacterHolderConfig>(
            nlohmann::json::parse(R"({"_resourceForLevel": "xp", "_datas": [{"Id": "hero", "_levels": [
                {"_level": 1, "_expForLevel": 0}, {"_level": 2, "_expForLevel": 10},
                {"_level": 3, "_expForLevel": 30}]}]})"),
            "characters");
        Configs.SetConfigs(configs);
    }

    // A second run: new managers over what the first one stored.
    void Restart()
    {
        // Changes that were not saved are lost with the old managers. References to them or to
        // their data are invalid from here on.
        Meta = std::make_unique<MetaProfileManager>(Configs, Prefs);
        Player = std::make_unique<PlayerProfileManager>(Configs, Prefs);
    }

    std::string Stored(std::string_view key) const { return Prefs.GetString(key); }

    NoResources Resources;
    // The order of the members is needed: the configuration manager takes Resources, and the
    // profile managers take Configs and Prefs, so each has to be declared after what it uses.
    ConfigManager Configs{Resources};
    Engine::Prefs::Preferences Prefs{std::make_unique<Engine::Prefs::MemoryPreferencesBackend>()};
    std::shared_ptr<OutpostContent> ConfiguredOutpost;
    std::unique_ptr<MetaProfileManager> Meta = std::make_unique<MetaProfileManager>(Configs, Prefs);
    std::unique_ptr<PlayerProfileManager> Player = std::make_unique<PlayerProfileManager>(Configs, Prefs);
};

} // namespace Orv::Core::Testing
