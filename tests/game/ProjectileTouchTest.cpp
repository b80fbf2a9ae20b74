// Enemy arrows meeting units through the physics world, on the game's layers: the shipped archer arrow flies
// through its archer and the other enemies, ends at the hero with a hit or at a wall without one, and passes
// the dead. Each frame runs the projectile systems and then one fixed physics step, whose trigger entries
// are what end a flight; the fixed group moves the arrows' bodies before each step, as in a battle.
#include "tests/combat/CombatFixture.h"

#include "combat/ApplyDamageSystem.h"
#include "combat/AttackByTypeRequest.h"
#include "combat/AttackSystem.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/DamageDealerComponent.h"
#include "combat/EffectHolderProvider.h"
#include "combat/EffectsHolderComponent.h"
#include "combat/HealthComponent.h"
#include "combat/OwnerTagComponent.h"
#include "combat/ProjectileAttackComponent.h"
#include "combat/ProjectileAttackSystem.h"
#include "combat/ProjectileComponent.h"
#include "combat/ProjectileSystem.h"
#include "combat/TargetComponent.h"
#include "core/config/ConfigJson.h"
#include "core/config/ProjectilesHolderConfig.h"
#include "ecs/links/PositionRigidbodySyncSystem.h"
#include "ecs/links/PositionViewSyncSystem.h"
#include "ecs/shared/DestinationPositionComponent.h"
#include "ecs/links/SimpleMoveToPositionSystem.h"
#include "ecs/pools/ReleaseToPoolSystem.h"
#include "ecs/time/DelaySystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "game/GameLayers.h"
#include "game/GameTypes.h"
#include "tests/ui/FakeTemplates.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace {

using Engine::Scene::GameObject;
using Orv::Game::GameLayers;
namespace Combat = Orv::Combat;

constexpr float FixedStep = 0.02f;

class ProjectileTouch : public Combat::Testing::CombatFixture {
protected:
    void SetUp() override
    {
        CombatFixture::SetUp();
        Orv::Game::RegisterGameTypes();
        GameLayers::ApplyCollisions(Engine::Physics::Physics::World());
        Orv::Core::ConfigJsonContext context([](const std::string& address) {
            std::ifstream in(std::string(ORV_ASSETS_DIR) + "/" + address + ".json");
            return nlohmann::json::parse(in);
        });
        _configs.ProjectilesHolderConfig = context.LoadAsset<Orv::Core::ProjectilesHolderConfig>("Configs/ProjectilesHolderConfig");
        const auto* arrow = _configs.ProjectilesHolderConfig->GetData("archer_projectile");
        ASSERT_NE(arrow, nullptr);
        for (const auto& data : _configs.ProjectilesHolderConfig->Datas()) {
            Templates.AddFromPack(data.ProjectileTemplate);
        }
        _shared.ResourceManager = &Templates;
        Build([](Engine::Ecs::SystemGroup& group) {
            group.Add<Combat::ProjectileAttackSystem>();
            group.Add<Combat::AttackSystem>();
            group.Add<Combat::ProjectileSystem>();
            group.Add<Combat::ApplyDamageSystem>();
            group.Add<Orv::Ecs::SimpleMoveToPositionSystem>();
            group.Add<Orv::Ecs::PositionViewSyncSystem>();
            group.Add<Orv::Ecs::ReleaseToPoolSystem>();
            group.Add<Orv::Ecs::DelaySystem>();
        });
        _fixed.Add<Orv::Ecs::PositionRigidbodySyncSystem>();
        _fixed.Init();
        // The hero as its template stands: a capsule on a moving body, on the hero's layer.
        Hero = Body({0.0f, 0.0f, 5.0f}, "Hero", GameLayers::Player, 0.4f, 2.0f, false);
        Add<Combat::HealthComponent>(Hero) = {100.0f, 100.0f};
    }

    void TearDown() override
    {
        _fixed.Destroy();
        CombatFixture::TearDown();
    }

    // A unit whose capsule (radius, height, standing on the ground) rides a body on `layer`.
    std::int32_t Body(const glm::vec3& position, const std::string& name, int layer, float radius, float height,
                      bool kinematic)
    {
        const std::int32_t unit = Unit(position, name);
        auto& object = *GameObject::Find(name);
        object.SetLayer(layer);
        object.AddComponent<Engine::Physics::Rigidbody>().SetKinematic(kinematic);
        auto& capsule = object.AddComponent<Engine::Physics::CapsuleCollider>();
        capsule.Radius = radius;
        capsule.Height = height;
        capsule.Center = {0.0f, height * 0.5f, 0.0f};
        return unit;
    }

    // An archer like the shipped one: on the enemies' layer, its bow in front of it at half its height,
    // aiming one arrow at the hero.
    std::int32_t Archer(const glm::vec3& position, const std::string& name)
    {
        const std::int32_t archer = Body(position, name, GameLayers::Enemy, 0.21f, 0.8f, true);
        auto& view = *GameObject::Find(name);
        auto& bow = GameObject::Create(name + "Bow", &view.GetTransform());
        bow.GetTransform().SetLocalPosition({0.0f, 0.5f, 0.36f});
        auto& holder = view.AddComponent<Combat::EffectHolderProvider>();
        holder.Holders().push_back({Combat::EffectPositionType::Projectile, {}});
        holder.Holders().back().Holder.Reset(&bow.GetTransform());
        Add<Combat::EffectsHolderComponent>(archer).Holder.Reset(&holder);
        Add<Combat::ProjectileAttackComponent>(archer) = {"archer_projectile", 1, 0.0f, true, 0.0f};
        Add<Combat::OwnerTagComponent>(archer).Owner = Orv::Ecs::Owner::Enemy;
        Add<Combat::TargetComponent>(archer).Target = Pack(Hero);
        const std::int32_t ability = _world->NewEntity();
        Add<Combat::DamageDealerComponent>(ability).Damage = 30.0f;
        Add<Combat::BasicAbilityLinkComponent>(archer).AbilityEntity = Pack(ability);
        return archer;
    }

    // One frame of the battle followed by its physics step.
    void Step()
    {
        Frame(FixedStep);
        _fixed.Run();
        Engine::Physics::Physics::Step(FixedStep);
    }
    int Flying()
    {
        int count = 0;
        for (const auto arrow : _world->GetFilter<Engine::Ecs::Include<Combat::ProjectileComponent,
                                                                        Orv::Ecs::DestinationPositionComponent>>()) {
            (void)arrow;
            ++count;
        }
        return count;
    }
    float HeroHealth() { return Get<Combat::HealthComponent>(Hero).Value; }

    UiTest::FakeTemplates Templates;
    Engine::Ecs::SystemGroup _fixed{_owner, &_shared};
    std::int32_t Hero = 0;
};

TEST_F(ProjectileTouch, TheArcherArrowLayersAreTheGames)
{
    const auto* arrow = _configs.ProjectilesHolderConfig->GetData("archer_projectile");
    EXPECT_EQ(Engine::Scene::Layers::NameToLayer(arrow->ProjectileLayer), GameLayers::EnemyProjectile);
    EXPECT_TRUE((arrow->TargetMask >> GameLayers::Player) & 1u) << "it may hit the hero";
    EXPECT_TRUE((arrow->TargetMask >> GameLayers::Environment) & 1u) << "walls stop it";
    EXPECT_FALSE((arrow->TargetMask >> GameLayers::Enemy) & 1u);
}

TEST_F(ProjectileTouch, AnArrowFliesThroughEnemiesAndTheDeadAndHitsTheHero)
{
    const std::int32_t archer = Archer({0.0f, 0.0f, 0.0f}, "Archer");
    // On the arrow's line: another enemy and a dying one (moved off the enemies' layer by its death).
    Body({0.0f, 0.0f, 2.0f}, "Grunt", GameLayers::Enemy, 0.24f, 0.8f, true);
    Body({0.0f, 0.0f, 3.5f}, "Corpse", Engine::Scene::Layers::IgnoreRaycast, 0.24f, 0.8f, true);
    Engine::Physics::Physics::Step(FixedStep);
    Add<Combat::AttackByTypeRequest>(archer);
    Step();
    ASSERT_EQ(Flying(), 1);
    int steps = 0;
    while (Flying() > 0 && steps < 100) {
        Step();
        ++steps;
    }
    ASSERT_EQ(Flying(), 0) << "the arrow ended";
    // 5 units at 12 a second, less the bow's reach and the hero's radius.
    EXPECT_NEAR(steps * FixedStep, (5.0f - 0.36f - 0.4f - 0.3f) / 12.0f, 3 * FixedStep) << "it ended at the hero";
    Step();
    Step();
    EXPECT_FLOAT_EQ(HeroHealth(), 70.0f) << "one hit of the archer's damage, through the pipeline";
}

TEST_F(ProjectileTouch, AnArrowEndsAtAWallBeforeTheHeroWithoutAHit)
{
    const std::int32_t archer = Archer({0.0f, 0.0f, 0.0f}, "Archer");
    auto& wall = GameObject::Create("Wall");
    wall.SetLayer(GameLayers::Environment);
    wall.GetTransform().SetPosition({0.0f, 1.0f, 2.5f});
    wall.AddComponent<Engine::Physics::BoxCollider>().Size = {4.0f, 2.0f, 0.3f};
    Engine::Physics::Physics::Step(FixedStep);
    Add<Combat::AttackByTypeRequest>(archer);
    Step();
    ASSERT_EQ(Flying(), 1);
    int steps = 0;
    while (Flying() > 0 && steps < 100) {
        Step();
        ++steps;
    }
    ASSERT_EQ(Flying(), 0);
    EXPECT_LT(steps * FixedStep, 2.5f / 12.0f) << "it ended at the wall";
    for (int i = 0; i < 10; ++i) {
        Step();
    }
    EXPECT_FLOAT_EQ(HeroHealth(), 100.0f);
}

} // namespace
