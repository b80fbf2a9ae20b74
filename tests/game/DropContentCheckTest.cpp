// The drop content: every reward the levels drop has a pile view whose particles wait for the hero and
// are collected, the pile table can split every amount, and the hero's magnet field pulls as configured.
#include "battle/DropContentRules.h"
#include "battle/DropView.h"
#include "battle/MagnetCurve.h"
#include "battle/ParticleMagnetProvider.h"
#include "core/GameAssetPlatform.h"
#include "core/config/CharacterHolderConfig.h"
#include "core/config/ConfigJson.h"
#include "core/config/ConfigManager.h"
#include "core/config/CoreSettings.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelConfig.h"
#include "core/config/LevelHolderConfig.h"
#include "core/config/OutpostConfig.h"
#include "core/services/AssetResourceManager.h"
#include "core/services/EngineAssetPlatform.h"
#include "engine/anim/ParticleForceField.h"
#include "engine/assets/AssetManager.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/ObjectTree.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orv::Battle::CheckDropContent;
using Orv::Battle::DropContent;
using Orv::Battle::DropView;

// Templates built as the game builds them, kept for the test's length.
class Templates {
public:
    // Returns the root of the built template, or null after recording a test failure, so a caller
    // has to check the pointer before using it. The object belongs to this Templates and dies with
    // it. Malformed JSON never reaches the error list: the parser throws, which ends the test at
    // once.
    Engine::Scene::GameObject* Build(const std::string& address, const std::string& json)
    {
        Engine::Serialize::BuildOptions options;
        options.File = address + ".json";
        options.AsTemplate = true;
        auto built = Engine::Serialize::ObjectTree::BuildTemplate(nlohmann::json::parse(json), options);
        if (!built.Ok()) {
            ADD_FAILURE() << address << ": " << built.Errors.front();
            return nullptr;
        }
        // Only the inner vector is moved, not the objects it points to. Pointers returned by
        // earlier Build calls therefore stay valid when the outer vector grows.
        _kept.push_back(std::move(built.TemplateObjects));
        return _kept.back().front().get();
    }
    // An address without a file gives null and no test failure, which leaves it to the content
    // check to report the missing view. A file that exists but does not build records a failure as
    // well. The view has to sit on the template's root, because children are not searched.
    const DropView* ViewFromFile(const std::string& address)
    {
        std::ifstream in(std::string(ORV_ASSETS_DIR) + "/" + address + ".json");
        if (!in) {
            return nullptr;
        }
        auto* root = Build(address, std::string(std::istreambuf_iterator<char>(in), {}));
        return root != nullptr ? root->GetComponent<DropView>() : nullptr;
    }

private:
    // One inner vector for each successful Build, holding the objects of that template with its
    // root first.
    std::vector<std::vector<std::unique_ptr<Engine::Scene::GameObject>>> _kept;
};

// Reads a config written inline in a test. The context's loader throws on any address, so the
// document has to hold all its data itself and a stray reference fails loudly.
template <typename T>
std::shared_ptr<T> Read(const std::string& json)
{
    Orv::Core::ConfigJsonContext context([](const std::string& address) -> nlohmann::json {
        throw Orv::Core::ConfigError("no asset at " + address);
    });
    return context.ReadDocument<T>(nlohmann::json::parse(json), "Test/Doc");
}

// The templates name their components as text, such as "ParticleSystem" and "DropView", so the
// game's types are registered before each test builds one.
class DropContentCheck : public ::testing::Test {
protected:
    void SetUp() override { Orv::Game::RegisterGameTypes(); }
};

TEST_F(DropContentCheck, TheShippedRewardsDropAsPilesTheHeroCanCollect)
{
    // The asset manager and the list of config addresses already read are static, so leftovers of
    // an earlier test in the same process are dropped before the shipped files are loaded.
    Engine::Assets::AssetManager::Clear();
    Orv::Core::ForgetConfigAddressesRead();
    auto resources = std::make_shared<Orv::Core::FileBuiltInResources>(std::filesystem::path(ORV_ASSETS_DIR) / "Resources");
    auto platform = std::make_shared<Orv::Core::GameAssetPlatform>(resources);
    Orv::Core::AssetResourceManager manager(platform);
    Orv::Core::ConfigManager configs(manager);
    auto load = configs.Load(Orv::Core::CoreSettings::Load(*resources).GlobalConfigAddress);
    // Nothing here pumps a frame loop, so the load has to be finished by the time the call
    // returns.
    ASSERT_TRUE(load.IsCompletedSuccessfully());
    load.Result();
    const auto storage = configs.Configs();

    DropContent content;
    // The content borrows plain pointers to configs that the storage owns, so the storage has to
    // live until the check is done.
    content.Drops = storage->resourceDropConfig.get();
    content.Resources = storage->ResourcesConfig.get();
    // Only the resource ids matter to the check. Amounts are dropped, and an id rewarded by
    // several waves is listed as often as it occurs.
    const auto add = [&content](const std::vector<Orv::Core::ResourceAmount>& rewards) {
        for (const auto& reward : rewards) {
            content.RewardedResources.push_back(reward.ResourceId);
        }
    };
    for (const auto& order : storage->LevelHolderConfig->MapLevels()) {
        auto level = manager.LoadResourceAsync<Orv::Core::LevelConfig>(storage->LevelHolderConfig->GetData(order)->LevelConfigPath);
        ASSERT_TRUE(level.IsCompletedSuccessfully()) << order;
        for (const auto& wave : level.Result()->Waves) {
            add(wave->DefaultEnemyReward);
            for (const auto& portal : wave->Datas()) {
                for (const auto& spawn : portal.PortalData) {
                    // A spawn without a reward of its own adds nothing here, since the wave's
                    // default reward was added above.
                    add(spawn.Reward.value_or(std::vector<Orv::Core::ResourceAmount>{}));
                }
            }
        }
        const auto& outposts = level.Result()->OutpostHolderConfig;
        // Both a level without an outpost holder and a holder without a list give an empty vector.
        // Each branch yields a vector by value, and the loop keeps that temporary alive while it
        // runs.
        for (const auto& outpost : outposts ? outposts->_datas.value_or(std::vector<std::shared_ptr<Orv::Core::OutpostConfig>>{})
                                            : std::vector<std::shared_ptr<Orv::Core::OutpostConfig>>{}) {
            for (const auto& data : outpost->DefaultData.value_or(std::vector<Orv::Core::OutpostLevelData>{})) {
                add(data.Rewards);
            }
        }
    }
    // This has to come before the loop below, which fills the list from the resource table and
    // would hide a walk over the levels that found no reward.
    ASSERT_FALSE(content.RewardedResources.empty());
    // Every resource may come from a chest or a later level's content, not only those rewarded today.
    for (const auto& data : content.Resources->ResourceDatas) {
        content.RewardedResources.push_back(data.ResourceId);
    }
    Templates templates;
    // The lambda refers to the templates by reference, and the views it returns belong to them, so
    // they are declared before it and outlive the check.
    content.FindView = [&templates](const std::string& address) { return templates.ViewFromFile(address); };
    EXPECT_EQ(CheckDropContent(content), std::vector<std::string>{});

    // The hero's magnet: a provider naming the field, which pulls as the configured normal magnet.
    const auto& character = *storage->CharacterHolderConfig->Datas().front();
    std::ifstream in(std::string(ORV_ASSETS_DIR) + "/" + character.CharacterTemplate + ".json");
    ASSERT_TRUE(in) << character.CharacterTemplate;
    auto* hero = templates.Build(character.CharacterTemplate, std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_NE(hero, nullptr);
    auto* provider = hero->GetComponentInChildren<Orv::Battle::ParticleMagnetProvider>(true);
    ASSERT_NE(provider, nullptr);
    const auto* field = provider->Component.ForceField.Get();
    ASSERT_NE(field, nullptr);
    const auto& drops = *storage->resourceDropConfig;
    // With both ranges equal, the two divisions in the loop below give the same position on the
    // curve's scale from 0 to 1.
    EXPECT_FLOAT_EQ(field->EndRange, drops.MagnetRange());
    const auto normal = Orv::Battle::ToForceFieldCurve(drops.MagnetGravityCurve(), drops.MagnetRange());
    // The step of 0.25 is exact in binary, so the sum does not drift and a range that is a
    // multiple of it is sampled at both ends. A range of 3 would give 13 samples.
    for (float d = 0.0f; d <= drops.MagnetRange(); d += 0.25f) {
        EXPECT_NEAR(field->GravityCurve.Evaluate(d / field->EndRange), normal.Evaluate(d / drops.MagnetRange()), 1e-3f)
            << "the template's field pulls otherwise than the configured magnet at " << d;
    }
    manager.Dispose();
    Engine::Assets::AssetManager::Clear();
}

TEST_F(DropContentCheck, ContentThatWouldLoseARewardIsRejected)
{
    const std::string goodPiles = R"("_resourcePiles": [{"MaxAmount": 10, "Divider": 1}, {"MaxAmount": 100, "Divider": 5}])";
    // The first number of a key is a distance and the second the pull there. Each curve's last key
    // lies at its own range, 3 for the normal magnet and 60 for the other.
    const std::string magnet = R"("_magnetRange": 3, "_magnetGravityCurve": {"Keys": [[0, 14], [3, 4]]},
        "_magnetAllRange": 60, "_magnetAllGravityCurve": {"Keys": [[0, 24], [60, 12]]})";
    const std::string goodSystem = R"("Looping": false, "StartLifetimeMin": 100000, "StartLifetimeMax": 100000,
        "RateOverTime": 0, "TriggerEnabled": true)";
    // Puts the particle system and the drop view on one object, with the view's reference pointing
    // at that object, so a case varies only the system's settings.
    const auto pile = [](const std::string& system) {
        return R"({"name": "Pile", "components": [{"type": "ParticleSystem", )" + system +
               R"(}, {"type": "DropView", "_particleSystem": "."}]})";
    };
    struct Case {
        const char* What;
        std::string Drops;
        std::string View;
        std::vector<std::string> Faults;  // a part of each fault expected, in order
    };
    // Each faulty case departs from the sound one in a single respect, so a fault can be traced to
    // it. Leaving out the normal magnet costs both its range and its curve, hence two faults,
    // while the remaining magnet with its single key draws none.
    const std::vector<Case> cases{
        {"sound content", "{" + goodPiles + "," + magnet + "}", pile(goodSystem), {}},
        {"no pile entries", R"({"_resourcePiles": [],)" + magnet + "}", pile(goodSystem), {"the pile table is empty"}},
        {"a divider of 0", R"({"_resourcePiles": [{"MaxAmount": 10, "Divider": 0}],)" + magnet + "}", pile(goodSystem),
         {"has a divider of 0"}},
        {"a negative divider", R"({"_resourcePiles": [{"MaxAmount": 10, "Divider": 1}, {"MaxAmount": 99, "Divider": -2}],)" +
                                   magnet + "}",
         pile(goodSystem), {"has a divider of -2"}},
        {"particles that expire", "{" + goodPiles + "," + magnet + "}",
         pile(R"("Looping": false, "StartLifetimeMin": 30, "StartLifetimeMax": 100000, "RateOverTime": 0, "TriggerEnabled": true)"),
         {"particles live 30 s"}},
        {"a looping pile", "{" + goodPiles + "," + magnet + "}",
         pile(R"("Looping": true, "StartLifetimeMin": 100000, "StartLifetimeMax": 100000, "RateOverTime": 0, "TriggerEnabled": true)"),
         {"emitted beyond the pile's burst"}},
        {"no trigger module", "{" + goodPiles + "," + magnet + "}",
         pile(R"("Looping": false, "StartLifetimeMin": 100000, "StartLifetimeMax": 100000, "RateOverTime": 0, "TriggerEnabled": false)"),
         {"the trigger module is off"}},
        {"no magnet", "{" + goodPiles + R"(, "_magnetAllRange": 60, "_magnetAllGravityCurve": {"Keys": [[0, 24]]}})",
         pile(goodSystem), {"the magnet's range is 0", "the magnet has no pull curve"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Templates templates;
        auto* root = templates.Build("Drops/Coin", c.View);
        ASSERT_NE(root, nullptr);
        const auto drops = Read<Orv::Core::ResourceDropConfig>(c.Drops);
        const auto resources = Read<Orv::Core::ResourcesConfig>(R"({"ResourceDatas": [{"ResourceId": "Gold", "DropView": "Drops/Coin"}]})");
        // The config pointers are borrowed from the two locals above. The finder knows one address
        // and answers null for any other.
        DropContent content{drops.get(), resources.get(), {"Gold"}, [root](const std::string& address) {
                                return address == "Drops/Coin" ? root->GetComponent<DropView>() : nullptr;
                            }};
        const auto faults = CheckDropContent(content);
        // The sizes have to agree before the loop indexes the expected faults. A mismatch ends the
        // whole test, so later cases do not run.
        ASSERT_EQ(faults.size(), c.Faults.size()) << (faults.empty() ? "" : faults.front());
        for (std::size_t i = 0; i < faults.size(); ++i) {
            // Matching a part of the text leaves the wording around it free to change.
            EXPECT_NE(faults[i].find(c.Faults[i]), std::string::npos) << faults[i];
        }
    }

    // A reward whose resource has no drop view, or one whose address is no pile.
    Templates templates;
    auto* root = templates.Build("Drops/Coin", pile(goodSystem));
    const auto drops = Read<Orv::Core::ResourceDropConfig>("{" + goodPiles + "," + magnet + "}");
    const auto resources = Read<Orv::Core::ResourcesConfig>(
        R"({"ResourceDatas": [{"ResourceId": "Gold", "DropView": "Drops/Coin"}, {"ResourceId": "Gems"},
                              {"ResourceId": "Perks", "DropView": "Drops/Missing"}]})");
    // Gold is sound and listed twice, and neither entry gives a fault. The other three each fail
    // differently: Gems has no address, Perks has one that finds nothing, and Nothing is absent
    // from the resource table.
    DropContent content{drops.get(), resources.get(), {"Gold", "Gems", "Perks", "Gold", "Nothing"},
                        [root](const std::string& address) {
                            return address == "Drops/Coin" ? root->GetComponent<DropView>() : nullptr;
                        }};
    const std::vector<std::string> expected{"reward 'Gems' has no drop view",
                                            "reward 'Perks' has no drop view ('Drops/Missing' is not one)",
                                            "reward 'Nothing': no such resource"};
    // Here the full texts are compared, and their order has to follow the order of the rewards.
    EXPECT_EQ(CheckDropContent(content), expected);
}

} // namespace
