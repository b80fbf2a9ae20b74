// The shipped projectiles, explosions, buff effects and health bars against their templates and the flight
// rules: every template a configuration names builds with the game's types and carries what its system
// needs; every projectile flies on a named layer, has units to hit, arrives, and cannot step through the
// smallest of its targets within one physics step.
#include "combat/EffectEndingHolder.h"
#include "combat/ProjectileView.h"
#include "core/GameAssetPlatform.h"
#include "core/config/BuffsConfig.h"
#include "core/config/BuildingsConfig.h"
#include "core/config/CharacterHolderConfig.h"
#include "core/config/EnemiesConfig.h"
#include "core/config/ProfileConfigs.h"
#include "core/config/ConfigManager.h"
#include "core/config/CoreSettings.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/ProjectilesHolderConfig.h"
#include "core/config/UiConfig.h"
#include "core/services/AssetResourceManager.h"
#include "core/services/EngineAssetPlatform.h"
#include "ecs/links/CollisionTriggerView.h"
#include "ecs/links/EntityReference.h"
#include "engine/assets/AssetManager.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/serialize/ObjectTree.h"
#include "engine/ui/Slider.h"
#include "game/GameTypes.h"
#include "ui/BuffStatusView.h"
#include "ui/HealthBarView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The physics step the triggers are tested at: overlaps are looked at once per step, at its end.
constexpr float FixedStep = 0.02f;

class CombatContentCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        Orv::Game::RegisterGameTypes();
        Engine::Assets::AssetManager::Clear();
        Orv::Core::ForgetConfigAddressesRead();
        auto resources = std::make_shared<Orv::Core::FileBuiltInResources>(std::filesystem::path(ORV_ASSETS_DIR) / "Resources");
        auto platform = std::make_shared<Orv::Core::GameAssetPlatform>(resources);
        Orv::Core::AssetResourceManager manager(platform);
        Orv::Core::ConfigManager configs(manager);
        const auto settings = Orv::Core::CoreSettings::Load(*resources);
        auto load = configs.Load(settings.GlobalConfigAddress);
        ASSERT_TRUE(load.IsCompletedSuccessfully());
        load.Result();
        Storage = configs.Configs();
        manager.Dispose();
        Engine::Assets::AssetManager::Clear();
    }

    // The root of the template at `address`, built as the game builds it; null (with a failure) when it
    // does not exist or does not build.
    Engine::Scene::GameObject* Build(const std::string& address)
    {
        std::ifstream in(std::string(ORV_ASSETS_DIR) + "/" + address + ".json");
        if (!in) {
            ADD_FAILURE() << "no template " << address;
            return nullptr;
        }
        Engine::Serialize::BuildOptions options;
        options.File = address + ".json";
        options.AsTemplate = true;
        auto built = Engine::Serialize::ObjectTree::BuildTemplate(
            nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {})), options);
        if (!built.Ok()) {
            ADD_FAILURE() << address << ": " << built.Errors.front();
            return nullptr;
        }
        Kept.push_back(std::move(built.TemplateObjects));
        return Kept.back().front().get();
    }

    // The horizontal radius of the unit collider on a view's root (a shot meets it from the side); 0 when
    // it has none.
    static float UnitRadius(const Engine::Scene::GameObject& root)
    {
        if (const auto* capsule = root.GetComponent<Engine::Physics::CapsuleCollider>()) {
            return capsule->Radius;
        }
        if (const auto* sphere = root.GetComponent<Engine::Physics::SphereCollider>()) {
            return sphere->Radius;
        }
        if (const auto* box = root.GetComponent<Engine::Physics::BoxCollider>()) {
            return 0.5f * std::min(box->Size.x, box->Size.z);
        }
        return 0.0f;
    }

    // Every unit a shot can hit, by the layer it flies on in a battle: the hero, each enemy kind (the spawn
    // gives enemy views the enemies' layer) and each level of the Nexus. The smallest radius per layer.
    std::map<int, float> SmallestUnitPerLayer()
    {
        std::map<int, float> smallest;
        const auto note = [&](const std::string& address, int layer) {
            auto* root = Build(address);
            if (root == nullptr) {
                return;
            }
            const float radius = UnitRadius(*root);
            EXPECT_GT(radius, 0.0f) << address << " has no collider on its root: shots pass through it";
            const int on = layer >= 0 ? layer : root->Layer();
            auto [it, added] = smallest.emplace(on, radius);
            if (!added) {
                it->second = std::min(it->second, radius);
            }
        };
        const auto character = Storage->CharacterHolderConfig->GetData(Storage->MetaProfileConfig->StartCharacterId);
        if (character != nullptr) {
            note(character->CharacterTemplate, -1);
        }
        const int enemyLayer = Engine::Scene::Layers::NameToLayer(Storage->EnemiesConfig->EnemiesSettings.PhysicsLayer);
        EXPECT_GE(enemyLayer, 0) << "enemies' layer '" << Storage->EnemiesConfig->EnemiesSettings.PhysicsLayer << "'";
        for (const auto& enemy : Storage->EnemiesConfig->EnemiesTypeConfigs()) {
            note(enemy->Data.EnemyTemplate, enemyLayer);
        }
        if (const auto* nexus = Storage->BuildingsViewConfig->GetData("NexusComponent")) {
            for (const auto& level : nexus->ViewLevels) {
                note(level.ViewTemplate, -1);
            }
        }
        return smallest;
    }

    std::shared_ptr<Orv::Core::GlobalConfigStorage> Storage;
    std::vector<std::vector<std::unique_ptr<Engine::Scene::GameObject>>> Kept;
};

TEST_F(CombatContentCheck, ProjectilesBuildArriveAndCannotStepThroughATarget)
{
    ASSERT_TRUE(Storage->ProjectilesHolderConfig);
    const auto units = SmallestUnitPerLayer();
    for (const auto& data : Storage->ProjectilesHolderConfig->Datas()) {
        SCOPED_TRACE(data.Id);
        EXPECT_GE(Engine::Scene::Layers::NameToLayer(data.ProjectileLayer), 0) << "no layer '" << data.ProjectileLayer << "'";
        // The smallest unit on the layers the shot may hit; walls are larger than any step.
        float target = std::numeric_limits<float>::max();
        for (const auto& [layer, radius] : units) {
            if ((data.TargetMask >> layer) & 1u) {
                target = std::min(target, radius);
            }
        }
        EXPECT_LT(target, std::numeric_limits<float>::max()) << "its target mask " << data.TargetMask << " holds no unit";
        // The mover counts a projectile as arrived within 0.2 (squared) of its destination: a height curve
        // that ends higher keeps it hovering there for ever.
        const float end = data.PathCurve.Evaluate(1.0f);
        EXPECT_LT(end * end, 0.2f) << "the height curve never lets the projectile arrive";
        auto* root = Build(data.ProjectileTemplate);
        if (root == nullptr) {
            continue;
        }
        EXPECT_NE(root->GetComponent<Orv::Ecs::EntityReference>(), nullptr);
        EXPECT_NE(root->GetComponent<Orv::Ecs::CollisionTriggerView>(), nullptr);
        const auto* view = root->GetComponent<Orv::Combat::ProjectileView>();
        ASSERT_NE(view, nullptr);
        EXPECT_NE(view->MeshHolder, nullptr);
        EXPECT_NE(view->RotationPivot, nullptr);
        const auto* sphere = root->GetComponent<Engine::Physics::SphereCollider>();
        ASSERT_NE(sphere, nullptr);
        EXPECT_TRUE(sphere->IsTrigger());
        // A step shorter than twice the summed radii overlaps, at the end of some step, any target whose
        // middle it passes through.
        if (target < std::numeric_limits<float>::max()) {
            EXPECT_LT(data.Speed * FixedStep, 2.0f * (sphere->Radius + target)) << "a step of " << data.Speed * FixedStep;
        }
    }
}

TEST_F(CombatContentCheck, ExplosionsBuffEffectsAndHealthBarsBuild)
{
    for (const auto& data : Storage->ExplosionsHolderConfig->Datas()) {
        auto* root = Build(data.ExplosionTemplate);
        EXPECT_TRUE(root == nullptr || root->GetComponent<Orv::Ecs::EntityReference>() != nullptr) << data.Id;
        EXPECT_LE(data.DamageDelay, data.Lifetime) << data.Id << " would vanish before it searches";
    }
    for (const auto& buff : Storage->BuffsConfig->_buffsData) {
        // The icon a health bar shows for the buff is a picture of the pack.
        if (!buff->BuffIcon.empty()) {
            EXPECT_TRUE(std::filesystem::exists(std::string(ORV_ASSETS_DIR) + "/" + buff->BuffIcon + ".png"))
                << buff->Id << ": no sprite " << buff->BuffIcon;
        }
        if (!buff->HasVfx) {
            continue;
        }
        auto* root = Build(buff->VfxTemplate);
        if (root != nullptr && buff->HasDelayedEnding) {
            EXPECT_NE(root->GetComponent<Orv::Combat::EffectEndingHolder>(), nullptr) << buff->Id;
        }
    }
    ASSERT_TRUE(Storage->UiConfig && Storage->UiConfig->HealthBarConfig);
    std::vector<std::string> kinds;
    for (const auto& data : Storage->UiConfig->HealthBarConfig->Data()) {
        kinds.push_back(data.DisplayName());
        auto* root = Build(data.HealthBarTemplate);
        if (root == nullptr) {
            continue;
        }
        auto* bar = root->GetComponent<Orv::Ui::HealthBarView>();
        ASSERT_NE(bar, nullptr) << data.HealthBarTemplate;
        ASSERT_NE(bar->MainTrace(), nullptr);
        ASSERT_NE(bar->BackTrace(), nullptr);
        // Traces without a fill to move show nothing of the health.
        EXPECT_NE(bar->MainTrace()->FillRect.Get(), nullptr) << data.HealthBarTemplate;
        EXPECT_NE(bar->BackTrace()->FillRect.Get(), nullptr) << data.HealthBarTemplate;
    }
    // The hero, every enemy kind and the Nexus have a bar.
    for (const char* kind : {"PlayerComponent", "CommonEnemyComponent", "BossEnemyComponent", "OutpostEnemyComponent",
                             "NexusComponent"}) {
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
    }
    auto* icon = Build("UI/Widgets/HealthBars/BuffIcon");
    EXPECT_TRUE(icon == nullptr || icon->GetComponent<Orv::Ui::BuffStatusView>() != nullptr);
}

} // namespace
