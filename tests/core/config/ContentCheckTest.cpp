// Loads the shipped configuration the way start-up does and checks that everything it names exists, so a
// typo in the content fails here rather than in a player's game.
#include "core/GameAssetPlatform.h"
#include "core/config/ConfigManager.h"
#include "core/config/CoreSettings.h"
#include "core/services/AssetResourceManager.h"
#include "core/services/EngineAssetPlatform.h"
#include "core/services/Sprite.h"
#include "engine/assets/AssetManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

namespace Orv::Core {
namespace {

// Fixture that loads the shipped configuration afresh for each test. A test body then finds the
// global tables in Storage and one LevelConfig per entry of MapLevels() in Levels. The Expect
// helpers take a "where" text naming the owner of a reference, because a bare id would not tell
// which content to correct. A fatal failure in SetUp makes GoogleTest skip the test body, yet
// TearDown still runs.
class ContentCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The asset cache and the record of config addresses outlive a single test, so both are
        // emptied before anything loads. One test compares that record with the files on disk, and
        // leftovers from an earlier load would hide a file that this load never touched.
        Engine::Assets::AssetManager::Clear();
        ForgetConfigAddressesRead();
        Resources = std::make_shared<FileBuiltInResources>(std::filesystem::path(ORV_ASSETS_DIR) / "Resources");
        Platform = std::make_shared<GameAssetPlatform>(Resources);
        Manager = std::make_unique<AssetResourceManager>(Platform);
        Configs = std::make_unique<ConfigManager>(*Manager);
        // The settings supply the address of the global storage, so they have to be read before
        // Configs->Load can be called.
        Settings = CoreSettings::Load(*Resources);
        auto load = Configs->Load(Settings.GlobalConfigAddress);
        // Nothing here waits: a load must already be finished when the call returns, so a task
        // still pending fails just as a faulted one does.
        ASSERT_TRUE(load.IsCompletedSuccessfully());
        load.Result();
        Storage = Configs->Configs();
        // The order of MapLevels() fixes the index in Levels: index 0 is reported as "level 1",
        // and the balance test compares neighbours by index. A level that cannot be loaded stops
        // the set-up, so later indexes never shift.
        for (const auto& order : Storage->LevelHolderConfig->MapLevels()) {
            const auto* group = Storage->LevelHolderConfig->GetData(order);
            ASSERT_NE(group, nullptr) << order;
            auto level = Manager->LoadResourceAsync<LevelConfig>(group->LevelConfigPath);
            ASSERT_TRUE(level.IsCompletedSuccessfully()) << group->LevelConfigPath;
            Levels.push_back(level.Result());
        }
    }

    void TearDown() override
    {
        // The manager lets go of what it loaded first, and only then is the shared cache emptied
        // for the next test.
        Manager->Dispose();
        Engine::Assets::AssetManager::Clear();
    }

    // Gives 0 when the enemy has no attributes at that level, so such a spawn adds nothing to a
    // health total. The enemy itself must be in the table, because the result of GetData is used
    // unchecked; EverythingNamedExists is the test that reports unknown enemies and levels.
    int HealthOf(const std::string& enemyId, int level)
    {
        auto attributes = Storage->EnemyLevelsConfig()->GetData(enemyId)->GetCombatAttributes(level);
        return attributes ? attributes->Health : 0;
    }

    // An amount of zero passes and a negative one fails. Both checks are non-fatal, so a wrong id
    // and a wrong amount are reported together.
    void ExpectResource(const ResourceAmount& amount, const std::string& where)
    {
        EXPECT_NE(Storage->ResourcesConfig->GetData(amount.ResourceId), nullptr) << where << ": " << amount.ResourceId;
        EXPECT_GE(amount.Amount, 0) << where;
    }
    void ExpectResources(const std::vector<ResourceAmount>& amounts, const std::string& where)
    {
        for (const auto& amount : amounts) {
            ExpectResource(amount, where);
        }
    }
    void ExpectBuff(const std::string& id, const std::string& where)
    {
        EXPECT_NE(Storage->BuffsConfig->GetBuff(id), nullptr) << where << ": buff " << id;
    }
    // Checks an enemy in two places, since its type and its per-level numbers live in separate
    // configs. The ASSERT leaves only this helper, not the calling test, so the remaining spawns
    // are still checked after one bad id.
    void ExpectEnemyLevel(const std::string& id, int level, const std::string& where)
    {
        EXPECT_NE(Storage->EnemiesConfig->GetEnemy(id), nullptr) << where << ": enemy " << id;
        // The table is searched by hand for a matching EnemyId, and the null result for an absent
        // enemy becomes a readable failure below, before GetLevel is called on it.
        const auto* levels = [&]() -> const EnemyTypeLevelData* {
            for (const auto& entry : *Storage->EnemyLevelsConfig()->Levels) {
                if (entry->EnemyId == id) {
                    return entry.get();
                }
            }
            return nullptr;
        }();
        ASSERT_NE(levels, nullptr) << where << ": enemy " << id << " is not in the enemy table";
        EXPECT_NE(levels->GetLevel(level), nullptr) << where << ": enemy " << id << " has no level " << level;
    }

    std::shared_ptr<FileBuiltInResources> Resources;
    std::shared_ptr<GameAssetPlatform> Platform;
    // Members are destroyed in reverse order of declaration. ConfigManager is built on a reference
    // to *Manager, so Configs has to stay declared after Manager to go first.
    std::unique_ptr<AssetResourceManager> Manager;
    std::unique_ptr<ConfigManager> Configs;
    CoreSettings Settings;
    std::shared_ptr<GlobalConfigStorage> Storage;
    std::vector<std::shared_ptr<LevelConfig>> Levels;
};

TEST_F(ContentCheck, EveryConfigurationFileLoadsAndIsReferenced)
{
    // LevelsGrowHarder reads indexes 0 to 2 directly, so a change in the number of levels needs a
    // change there as well as here.
    ASSERT_EQ(Levels.size(), 3U);
    std::set<std::string> onDisk;
    for (const char* folder : {"Configs", "Levels"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(ORV_ASSETS_DIR) / folder)) {
            if (entry.path().extension() == ".json") {
                // Turns a file path into the form that addresses have:
                // Configs/GlobalConfigStorage.json under the assets folder becomes
                // "Configs/GlobalConfigStorage". generic_string() writes forward slashes on every
                // platform, without which the sets would differ on Windows.
                auto relative = std::filesystem::relative(entry.path(), ORV_ASSETS_DIR).replace_extension();
                onDisk.insert(relative.generic_string());
            }
        }
    }
    // Equality works both ways: a JSON file that no config refers to fails, and so does an address
    // that was read without a matching file in the two folders.
    EXPECT_EQ(ConfigAddressesRead(), onDisk);
    EXPECT_EQ(Settings.PrewarmScreenAddress, "UI/Screens/BattleScreen");
    EXPECT_NE(Storage->EffectsConfig->GetEffect(EffectType::None), std::nullopt);
    ASSERT_TRUE(Storage->PerkLevelsConfig() && Storage->PerkLevelsConfig()->PerkLevels);
    // The perks config must hold the very table that the storage hands out, not another one.
    EXPECT_EQ(Storage->PerksConfig->PerkLevels, Storage->PerkLevelsConfig());
}

// Follows each reference by id from the config that names it to the config that defines it: first
// the global tables, then the contents of each level. Most checks are EXPECTs, so one run lists
// many broken names; ASSERT is kept mainly for values that the next lines dereference.
TEST_F(ContentCheck, EverythingNamedExists)
{
    const auto& table = *Storage->EnemyLevelsConfig();
    for (const auto& entry : *table.Levels) {
        EXPECT_NE(Storage->EnemiesConfig->GetEnemy(entry->EnemyId), nullptr) << "table enemy " << entry->EnemyId;
        for (const auto& level : entry->Levels) {
            for (const auto& buff : level->Buffs) {
                ExpectBuff(buff, entry->EnemyId);
            }
            ASSERT_TRUE(level->Attack) << entry->EnemyId;
            // These are separate ifs rather than an else chain, so an attack object that matches
            // more than one of the types gets each matching check. An attack that matches none of
            // them names nothing to look up here.
            if (auto projectile = std::dynamic_pointer_cast<ProjectileAttackType>(level->Attack)) {
                EXPECT_NE(Storage->ProjectilesHolderConfig->GetData(projectile->ProjectileId), nullptr) << projectile->ProjectileId;
            }
            if (auto bomb = std::dynamic_pointer_cast<ProjectileBombAttackType>(level->Attack)) {
                EXPECT_NE(Storage->ExplosionsHolderConfig->GetData(bomb->ExplosionId), nullptr) << bomb->ExplosionId;
            }
            if (auto explosion = std::dynamic_pointer_cast<ExplosionAttackType>(level->Attack)) {
                EXPECT_NE(Storage->ExplosionsHolderConfig->GetData(explosion->ExplosionParticles), nullptr);
            }
        }
    }
    for (const auto& enemy : Storage->EnemiesConfig->EnemiesTypeConfigs()) {
        EXPECT_TRUE(enemy->Data.EnemyType) << enemy->Data.Id;
    }
    for (const auto& buff : Storage->EnemiesConfig->EnemiesSettings.OutpostsOnReturnBuffs) {
        ExpectBuff(buff, "outpost return");
    }
    // Fatal because the start character is the one a new profile depends on; the balance test also
    // dereferences this lookup without checking it again.
    ASSERT_NE(Storage->CharacterHolderConfig->GetData(Storage->MetaProfileConfig->StartCharacterId), nullptr);
    EXPECT_NE(Storage->ResourcesConfig->GetData(Storage->CharacterHolderConfig->ResourceForLevels()), nullptr);
    EXPECT_NE(Storage->ResourcesConfig->GetData(Storage->ResourcesConfig->SoftCurrencyKey), nullptr);
    EXPECT_NE(Storage->ResourcesConfig->GetData(Storage->ResourcesConfig->HardCurrencyKey), nullptr);
    for (const auto& character : Storage->CharacterHolderConfig->Datas()) {
        for (const auto& row : character->Levels()) {
            // A level row without a reward is valid and counts as an empty list.
            ExpectResources(row.Reward().value_or(std::vector<ResourceAmount>{}), character->Id);
        }
    }

    for (std::size_t l = 0; l < Levels.size(); ++l) {
        const auto& level = *Levels[l];
        auto where = "level " + std::to_string(l + 1);
        // Guards the call to Waves.back() further down, which is undefined on an empty vector.
        ASSERT_FALSE(level.Waves.empty()) << where;
        for (std::size_t w = 0; w < level.Waves.size(); ++w) {
            const auto& wave = *level.Waves[w];
            ExpectResources(wave.DefaultEnemyReward, where);
            ExpectResources(wave.WaveCompleteReward, where);
            for (const auto& portal : wave.Datas()) {
                for (const auto& spawn : portal.PortalData) {
                    // A spawn level of 0 or less means "use the wave's number", counted from 1. A
                    // spawn with level 0 in the third wave (w = 2) needs a row for level 3, while
                    // one with level 5 needs row 5 in whichever wave it stands. LevelsGrowHarder
                    // applies the same rule, so the two must change together.
                    ExpectEnemyLevel(spawn.EnemyId, spawn.EnemyLevel > 0 ? spawn.EnemyLevel : static_cast<int>(w) + 1, where);
                    ExpectResources(spawn.Reward.value_or(std::vector<ResourceAmount>{}), where);
                }
            }
        }
        EXPECT_TRUE(level.Waves.back()->WaveCompleteReward.empty()) << where << ": the last wave grants nothing";
        // A level may have no outposts at all, and the absent list is then treated as empty.
        // Defenders have no wave to take a level from, so their EnemyLevel is looked up exactly as
        // written.
        for (const auto& outpost : level.OutpostHolderConfig->_datas.value_or(std::vector<std::shared_ptr<OutpostConfig>>{})) {
            for (const auto& defender : outpost->EnemyData) {
                ExpectEnemyLevel(defender.EnemyId, defender.EnemyLevel, outpost->OutpostId);
            }
            for (const auto& data : outpost->DefaultData.value_or(std::vector<OutpostLevelData>{})) {
                ExpectResources(data.Rewards, outpost->OutpostId);
            }
        }
        for (const auto& content : level.PlayerProfileConfig->PlayerStartContent) {
            // Start content of other types is passed over; only resources carry an id that is
            // checked here.
            if (auto resource = std::dynamic_pointer_cast<ResourceContent>(content)) {
                EXPECT_NE(Storage->ResourcesConfig->GetData(resource->Id), nullptr) << where;
            }
        }
        for (const auto& building : level.BuildingsUpgradeConfig->BuildingUpgradeDatas) {
            // The building's name is the key that ties the configs together: the same string has
            // to find the view, match the type of the content being bought, and find the tower's
            // type and level data.
            auto kind = building.BuildingName();
            EXPECT_NE(Storage->BuildingsViewConfig->GetData(kind), nullptr) << where << ": " << kind;
            for (const auto& item : building.Levels) {
                auto content = std::dynamic_pointer_cast<BuildingContent>(item.Item);
                ASSERT_TRUE(content) << where << ": " << kind;
                EXPECT_TRUE(IsKind(content->Type, kind)) << where << ": " << kind;
                ExpectResources(item.Price->ResourceAmounts, where);
                // The Nexus is not a tower: its rows are in NexusLevelsConfig, and looking it up
                // in the tower tables would fail. In either branch the level on sale must have a
                // row, so an upgrade to level 3 needs data for level 3.
                if (kind != "NexusComponent") {
                    ASSERT_NE(Storage->TowerHolderConfig->GetTowerTypeData(kind), nullptr) << kind;
                    ASSERT_NE(level.TowerLevelsConfig->GetTowerData(kind), nullptr) << where << ": " << kind;
                    EXPECT_NE(level.TowerLevelsConfig->GetTowerData(kind)->GetLevel(content->Level), nullptr) << kind;
                } else {
                    EXPECT_NE(level.NexusLevelsConfig->GetLevel(content->Level), nullptr) << where;
                }
            }
        }
        for (const auto& tower : level.TowerLevelsConfig->Levels) {
            for (const auto& row : tower.Levels) {
                for (const auto& buff : row.Buffs) {
                    ExpectBuff(buff, where);
                }
            }
        }
    }
}

// The view parts the enemy spawn and the Nexus need are on their templates: the navigation (an enemy
// without NavigationProvider never walks), the animator and the clips the spawn reads (the attack clip, the
// death clip with its "Dispose" event), the anchors projectiles and cones start from, and a collider on the
// root for shots and rays to meet (the spawn puts the root on the enemies' layer; a collider on a child would
// stay behind on the default one). An enemy's collider rides a kinematic body: it moves every frame.
TEST_F(ContentCheck, EnemyAndNexusViewsCarryWhatTheirSpawnReads)
{
    // Reads a template as plain JSON, without building any object from it. A file that cannot be
    // opened gives a null value, which callers tell apart with is_object(); calling value() on
    // that null would throw. Malformed JSON throws from parse and fails the test.
    const auto read = [](const std::string& address) {
        std::ifstream in(std::string(ORV_ASSETS_DIR) + "/" + address + ".json");
        return in ? nlohmann::json::parse(in) : nlohmann::json();
    };
    // Collects the types on the given object alone and does not descend into its children. The
    // collider check relies on this, because a collider on a child must not count.
    const auto types = [](const nlohmann::json& object) {
        std::set<std::string> found;
        for (const auto& component : object.value("components", nlohmann::json::array())) {
            found.insert(component.value("type", ""));
        }
        return found;
    };
    // Looks at direct children only and takes the first Animator found. One on the root or deeper
    // down is not seen, and the null returned then fails the controller assertion.
    const auto controllerOf = [&](const nlohmann::json& root) {
        for (const auto& child : root.value("children", nlohmann::json::array())) {
            for (const auto& component : child.value("components", nlohmann::json::array())) {
                if (component.value("type", "") == "Animator") {
                    return read(component.value("Controller", ""));
                }
            }
        }
        return nlohmann::json();
    };
    for (const auto& enemy : Storage->EnemiesConfig->EnemiesTypeConfigs()) {
        const auto& data = enemy->Data;
        const auto root = read(data.EnemyTemplate);
        ASSERT_TRUE(root.is_object()) << data.Id << ": no template " << data.EnemyTemplate;
        const auto parts = types(root);
        for (const char* part : {"EntityReference", "NavigationProvider", "PathSearcher", "NavAgent", "AvoidanceController",
                                 "AnimatorProvider", "EffectHolderProvider", "Rigidbody"}) {
            EXPECT_TRUE(parts.contains(part)) << data.EnemyTemplate << " lacks " << part;
        }
        EXPECT_TRUE(parts.contains("CapsuleCollider") || parts.contains("SphereCollider") || parts.contains("BoxCollider"))
            << data.EnemyTemplate << " has no collider on its root";
        for (const auto& component : root.value("components", nlohmann::json::array())) {
            if (component.value("type", "") == "Rigidbody") {
                // A body that leaves IsKinematic out counts as not kinematic and fails.
                EXPECT_TRUE(component.value("IsKinematic", false)) << data.EnemyTemplate << ": its navigation moves it";
            }
            if (component.value("type", "") == "EffectHolderProvider") {
                bool projectile = false;
                for (const auto& holder : component.value("_holders", nlohmann::json::array())) {
                    projectile = projectile || holder.value("Type", "") == "Projectile";
                }
                EXPECT_TRUE(projectile) << data.EnemyTemplate << ": no Projectile anchor";
            }
        }
        const auto controller = controllerOf(root);
        ASSERT_TRUE(controller.is_object()) << data.EnemyTemplate << ": no animator controller";
        bool attack = false;
        bool dispose = false;
        // Both flags start false and are raised by any matching event, so a missing clip and a
        // clip without the event end in the same failure; the messages name the clip to look for.
        // Attack events must match one of two strings exactly, while "Dispose" may be part of a
        // longer string.
        for (const auto& clip : controller.value("Clips", nlohmann::json::array())) {
            if (clip.value("Name", "") == data.AttackAnimationName) {
                // The attack strikes at the clip's "Attack" events: a clip without one never hits.
                for (const auto& event : clip.value("Events", nlohmann::json::array())) {
                    const auto param = event.value("String", "");
                    attack = attack || param == "Attack" || param == "AttackWithLoop";
                }
            }
            if (clip.value("Name", "") == data.DeathAnimationName) {
                for (const auto& event : clip.value("Events", nlohmann::json::array())) {
                    dispose = dispose || event.value("String", "").find("Dispose") != std::string::npos;
                }
            }
        }
        EXPECT_TRUE(attack) << data.Id << ": no clip " << data.AttackAnimationName << " with an Attack event";
        EXPECT_TRUE(dispose) << data.Id << ": the death clip " << data.DeathAnimationName << " has no Dispose event";
    }
    const auto* nexus = Storage->BuildingsViewConfig->GetData("NexusComponent");
    ASSERT_NE(nexus, nullptr);
    // Each view level has its own template, so an upgraded Nexus is checked as strictly as the
    // first one.
    for (const auto& level : nexus->ViewLevels) {
        const auto parts = types(read(level.ViewTemplate));
        for (const char* part : {"EntityReference", "NexusView", "AnimatorProvider"}) {
            EXPECT_TRUE(parts.contains(part)) << level.ViewTemplate << " lacks " << part;
        }
        // The enemies' shots and rays meet the Nexus on the buildings' layer.
        EXPECT_TRUE(parts.contains("BoxCollider") || parts.contains("CapsuleCollider")) << level.ViewTemplate;
        EXPECT_EQ(read(level.ViewTemplate).value("layer", ""), "Building") << level.ViewTemplate;
    }
}

// Rough balance guards: the first level is gentle, each later one asks more.
TEST_F(ContentCheck, LevelsGrowHarder)
{
    // Sums count times health over all spawns of a level: 5 enemies with 40 health add 200. Only
    // relative growth is checked, so the content can be rebalanced freely within these ratios.
    std::vector<long> totalHealth;
    for (const auto& level : Levels) {
        long total = 0;
        for (std::size_t w = 0; w < level->Waves.size(); ++w) {
            for (const auto& portal : level->Waves[w]->Datas()) {
                for (const auto& spawn : portal.PortalData) {
                    total += static_cast<long>(spawn.Count) *
                             HealthOf(spawn.EnemyId, spawn.EnemyLevel > 0 ? spawn.EnemyLevel : static_cast<int>(w) + 1);
                }
            }
        }
        totalHealth.push_back(total);
    }
    // With a total of 100 in the first level, the second needs at least 201. The next line uses
    // whole-number division: 201 * 3 / 2 is 301, so the third level then needs at least 302.
    EXPECT_LT(totalHealth[0] * 2, totalHealth[1]);
    EXPECT_LT(totalHealth[1] * 3 / 2, totalHealth[2]);

    // The hero alone clears the first wave of the first level in well under a minute of shooting.
    const auto* hero = Storage->CharacterHolderConfig->GetData(Storage->MetaProfileConfig->StartCharacterId)->GetLevel(1);
    // Damage divided by the seconds between attacks: 20 damage every 0.5 seconds is 40 per second.
    // The limit of 30 seconds below would then allow a first wave of just under 1200 health.
    float heroDps = static_cast<float>(hero->Damage()) / Storage->CharacterHolderConfig->GetData("ranger")->MaxTimeBetweenAttacks;
    long firstWave = 0;
    for (const auto& portal : Levels[0]->Waves[0]->Datas()) {
        for (const auto& spawn : portal.PortalData) {
            firstWave += static_cast<long>(spawn.Count) * HealthOf(spawn.EnemyId, 1);
        }
    }
    EXPECT_LT(static_cast<float>(firstWave) / heroDps, 30.0F);
}

// The built-in resources point at a folder without tables, while the global storage itself can
// still be loaded. The load therefore fails halfway, and the test fixes both the error text and
// what remains in the manager afterwards.
TEST(ConfigManagerStartUp, AMissingTableStopsWithItsPath)
{
    auto empty = std::filesystem::temp_directory_path() / "orv_no_tables";
    std::filesystem::create_directories(empty);
    Engine::Assets::AssetManager::Clear();
    auto resources = std::make_shared<FileBuiltInResources>(empty);
    auto platform = std::make_shared<GameAssetPlatform>(resources);
    AssetResourceManager manager(platform);
    ConfigManager configs(manager);
    auto load = configs.Load("Configs/GlobalConfigStorage");
    // Has to be fatal: if the load succeeded, Result() would not throw, the catch block would be
    // skipped and the message would go unchecked.
    ASSERT_TRUE(load.IsFaulted());
    try {
        load.Result();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "error finding config:Configs/enemies.txt");
    }
    EXPECT_TRUE(configs.Configs()); // what the load stored stays
    EXPECT_EQ(configs.Configs()->EnemyLevelsConfig(), nullptr);

    // An unknown storage address also ends in a faulted task instead of an exception thrown from
    // Load itself.
    auto missing = configs.Load("Configs/NoSuchStorage");
    EXPECT_TRUE(missing.IsFaulted());
    manager.Dispose();
    Engine::Assets::AssetManager::Clear();
}

} // namespace
} // namespace Orv::Core

namespace Orv::Core {
namespace {

// The same content through the engine's asset system, as the game runs it.
TEST(ContentThroughTheEngine, StorageLoadsWithItsTablesAndLevels)
{
    // The loaders and the two asset types are registered before the manager makes its first
    // request for them.
    auto builtIn = std::make_shared<EngineBuiltInResources>();
    RegisterConfigAssetLoaders(builtIn);
    auto platform = std::make_shared<EngineAssetPlatform>();
    platform->RegisterAssetType<GlobalConfigStorage>();
    platform->RegisterAssetType<LevelConfig>();
    {
        // The inner scope ends the manager and the config manager before the reference count is
        // checked for the last time.
        AssetResourceManager manager(platform);
        ConfigManager configs(manager);
        auto settings = CoreSettings::Load(*builtIn);
        auto load = configs.Load(settings.GlobalConfigAddress);
        ASSERT_TRUE(load.IsCompleted());
        load.Result();
        ASSERT_TRUE(configs.Configs()->EnemyLevelsConfig());
        EXPECT_NE(configs.Configs()->EnemyLevelsConfig()->GetData("grunt")->GetLevel(10), nullptr);
        auto level = manager.LoadResourceAsync<LevelConfig>(configs.Configs()->LevelHolderConfig->FirstLevel()->LevelConfigPath);
        ASSERT_TRUE(level.IsCompleted());
        EXPECT_EQ(level.Result()->Waves.size(), 4U);
        // Asking again for a loaded address returns the same object and leaves the engine's count
        // at 1, so repeated requests through one manager do not pile up references.
        auto again = manager.LoadResourceAsync<GlobalConfigStorage>(settings.GlobalConfigAddress);
        EXPECT_EQ(again.Result(), configs.Configs());
        EXPECT_EQ(Engine::Assets::AssetManager::ReferenceCount<GlobalConfigStorage>(settings.GlobalConfigAddress), 1);

        // This file exists but has another type's members, so it must be rejected rather than read
        // as an empty level. Only the text up to the opening quote is compared, which leaves open
        // which unknown member is reported first.
        auto broken = manager.LoadResourceAsync<LevelConfig>("Configs/CommonConfig");
        ASSERT_TRUE(broken.IsFaulted());
        try {
            broken.Result();
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("Configs/CommonConfig: $: unknown member \""),
                      std::string::npos)
                << error.what();
            EXPECT_TRUE(std::string(error.what()).ends_with("Key: Configs/CommonConfig"));
        }
        RegisterSpriteAssetLoader();
        platform->RegisterAssetType<Sprite>();
        // A missing sprite must finish as a faulted task; one that stayed pending would leave its
        // caller waiting.
        auto noIcon = manager.LoadResourceAsync<Sprite>("Sprites/NoSuchIcon");
        ASSERT_TRUE(noIcon.IsCompleted());
        EXPECT_TRUE(noIcon.IsFaulted());
        manager.Dispose();
    }
    // Dispose has to give back the single reference counted above; anything above 0 here would be
    // a leak.
    EXPECT_EQ(Engine::Assets::AssetManager::ReferenceCount<GlobalConfigStorage>("Configs/GlobalConfigStorage"), 0);
    Engine::Assets::AssetManager::Clear();
}

} // namespace
} // namespace Orv::Core
