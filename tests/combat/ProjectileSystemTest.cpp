/*
 * Follows a projectile from the attack request through its flight and end to the damage or
 * explosion it causes. A shooter gets a request, one frame turns it into flying projectiles, and
 * the test then calls a projectile's trigger callback by hand in place of a physics contact.
 * Ending a projectile takes effect inside that callback, while damage and disposal need further
 * frames. The fixture shares one hero, one wall and the shooter's ability entity between the
 * helpers and the tests.
 */
#include "CombatFixture.h"

#include "combat/ApplyDamageSystem.h"
#include "combat/AttackByTypeRequest.h"
#include "combat/AttackSystem.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/BombComponent.h"
#include "combat/BuffTypes.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/CombatTypes.h"
#include "combat/DamageDealerComponent.h"
#include "combat/EffectHolderProvider.h"
#include "combat/EffectsHolderComponent.h"
#include "combat/ExplosionSpawnRequest.h"
#include "combat/HealthComponent.h"
#include "combat/OwnerTagComponent.h"
#include "combat/ProjectileAttackComponent.h"
#include "combat/ProjectileAttackSystem.h"
#include "combat/ProjectileComponent.h"
#include "combat/ProjectileSpawnRequest.h"
#include "combat/ProjectileSystem.h"
#include "combat/ProjectileView.h"
#include "combat/TargetComponent.h"
#include "core/config/ProjectilesHolderConfig.h"
#include "ecs/EcsTypes.h"
#include "ecs/links/CollisionTriggerComponent.h"
#include "ecs/links/CollisionTriggerView.h"
#include "ecs/pools/ReleaseToPoolSystem.h"
#include "ecs/shared/DestinationPositionComponent.h"
#include "ecs/time/DelaySystem.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"
#include "tests/ui/FakeTemplates.h"

namespace Orv::Combat {
namespace {

using Engine::Scene::GameObject;

// The arrow's target mask holds the unit layer alone, so a touch on the wall layer ends an arrow
// without damage.
constexpr int UnitLayer = 20;
constexpr int WallLayer = 21;

// Supplies a world with one projectile kind, a hero 10 units ahead of the origin and a wall, plus
// helpers to make a shooter, list the projectiles and fake a contact.
class ProjectileSystemTest : public Testing::CombatFixture {
protected:
    void SetUp() override
    {
        CombatFixture::SetUp();
        // The component types are registered before the template is added, since its JSON refers
        // to them by name.
        Orv::Ecs::RegisterEcsTypes();
        RegisterCombatTypes();
        RegisterBuffTypes();
        Engine::Scene::Layers::Define(UnitLayer, "TestUnit");
        Engine::Scene::Layers::Define(WallLayer, "TestWall");
        // MeshHolder and RotationPivot name the two children, so the names must match those in the
        // children list.
        Templates.Add("Projectiles/Arrow", R"({"name": "Arrow", "components": [{"type": "EntityReference"},
            {"type": "CollisionTriggerView"},
            {"type": "ProjectileView", "MeshHolder": "Mesh", "RotationPivot": "Pivot"}],
            "children": [{"name": "Mesh"}, {"name": "Pivot"}]})");
        auto projectiles = std::make_shared<Orv::Core::ProjectilesHolderConfig>();
        Orv::Core::ProjectileData arrow;
        arrow.Id = "arrow";
        arrow.ProjectileTemplate = "Projectiles/Arrow";
        arrow.Speed = 10.0f;
        arrow.HasMaxDistance = true;
        // Twice the distance to the hero, so a test can tell an arrow that flies its full range
        // from one that stops at its target.
        arrow.MaxProjectileDistance = 20.0f;
        arrow.PathCurve.Keys = {{0.0f, 0.0f}, {1.0f, 0.0f}};
        arrow.TargetMask = 1u << UnitLayer;
        projectiles->_datas.push_back(arrow);
        // Config and resource manager are in place before Build adds the systems that work with
        // them.
        _configs.ProjectilesHolderConfig = projectiles;
        _shared.ResourceManager = &Templates;
        Build([this](Engine::Ecs::SystemGroup& group) {
            group.Add<ProjectileAttackSystem>();
            group.Add<AttackSystem>();
            Projectiles = &group.Add<ProjectileSystem>();
            group.Add<ApplyDamageSystem>();
            group.Add<Orv::Ecs::ReleaseToPoolSystem>();
            group.Add<Orv::Ecs::DelaySystem>();
        });
        Hero = Unit({0.0f, 0.0f, 10.0f}, "Hero");
        Add<HealthComponent>(Hero) = {100.0f, 100.0f};
        // Found by name, so the name given to Unit must match and stay unique in the scene.
        auto& heroObject = *GameObject::Find("Hero");
        heroObject.SetLayer(UnitLayer);
        HeroCollider = &heroObject.AddComponent<Engine::Physics::SphereCollider>();
        // No position is set, because the tests hand the wall's collider straight to Touch.
        auto& wall = GameObject::Create("Wall");
        wall.SetLayer(WallLayer);
        WallCollider = &wall.AddComponent<Engine::Physics::SphereCollider>();
    }

    // An archer at the origin aiming at the hero from a bow 1.5 above the ground.
    std::int32_t Archer(int count)
    {
        // Meant for one shooter per test: the view is looked up by name, and Ability is
        // overwritten by each call.
        const std::int32_t archer = Unit({0.0f, 0.0f, 0.0f}, "Archer");
        auto& view = *GameObject::Find("Archer");
        auto& bow = GameObject::Create("Bow", &view.GetTransform());
        bow.GetTransform().SetLocalPosition({0.0f, 1.5f, 0.0f});
        auto& holder = view.AddComponent<EffectHolderProvider>();
        holder.Holders().push_back({EffectPositionType::Projectile, {}});
        // The link is set on the element already in the list, pointing at the bow, so shots start
        // at height 1.5 and not at the archer's feet.
        holder.Holders().back().Holder.Reset(&bow.GetTransform());
        Add<EffectsHolderComponent>(archer).Holder.Reset(&holder);
        Add<ProjectileAttackComponent>(archer) = {"arrow", count, 2.0f, true, 0.0f};
        Add<OwnerTagComponent>(archer).Owner = Orv::Ecs::Owner::Enemy;
        Add<TargetComponent>(archer).Target = Pack(Hero);
        // The damage of 30 sits on a separate ability entity and the archer has none of its own,
        // so a shot has to follow the link to find it.
        Ability = _world->NewEntity();
        Add<DamageDealerComponent>(Ability).Damage = 30.0f;
        Add<BasicAbilityLinkComponent>(archer).AbilityEntity = Pack(Ability);
        return archer;
    }

    // Gathers the entities into a list first, so the tests can touch and end projectiles without
    // changing a filter they are walking through. An ended projectile still counts until it is
    // disposed of.
    std::vector<std::int32_t> Flying()
    {
        std::vector<std::int32_t> result;
        for (const auto entity : _world->GetFilter<Engine::Ecs::Include<ProjectileComponent, Orv::Ecs::CollisionTriggerComponent>>()) {
            result.push_back(entity);
        }
        return result;
    }
    void Touch(std::int32_t projectile, Engine::Physics::Collider& other)
    {
        auto* view = Get<Orv::Ecs::CollisionTriggerComponent>(projectile).View.Get();
        // A failed assertion leaves Touch alone and not the calling test, which goes on to its own
        // checks.
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->OnTriggerEnterAction);
        view->OnTriggerEnterAction(other);
    }

    UiTest::FakeTemplates Templates;
    ProjectileSystem* Projectiles = nullptr;
    std::int32_t Hero = 0;
    std::int32_t Ability = 0;
    Engine::Physics::Collider* HeroCollider = nullptr;
    Engine::Physics::Collider* WallCollider = nullptr;
};

TEST_F(ProjectileSystemTest, OneArrowOfAVolleyHitsTheHeroWhileTheOtherEndsAtAWall)
{
    const std::int32_t archer = Archer(2);
    Add<AttackByTypeRequest>(archer);
    Frame();
    EXPECT_FALSE(Has<AttackByTypeRequest>(archer));
    const auto arrows = Flying();
    ASSERT_EQ(arrows.size(), 2u);
    // Level at the bow's height, the first straight at the aim point, the other within 2 of it, and each
    // flying its full range along its line.
    for (const auto arrow : arrows) {
        // The end point lies 20 from the bow although the hero is 10 away: the target gives the
        // direction and the configured range gives the length.
        const glm::vec3 end = Get<Orv::Ecs::DestinationPositionComponent>(arrow).Value;
        EXPECT_FLOAT_EQ(end.y, 1.5f);
        EXPECT_NEAR(glm::length(end - glm::vec3(0.0f, 1.5f, 0.0f)), 20.0f, 1e-3);
    }
    // The hero stands straight ahead on the Z axis, so an arrow without spread keeps x at zero.
    EXPECT_NEAR(Get<Orv::Ecs::DestinationPositionComponent>(arrows[0]).Value.x, 0.0f, 1e-4);

    // The shooter's damage was copied at the shot: a later change does not count.
    Get<DamageDealerComponent>(Ability).Damage = 99.0f;
    // Fetched before the touch, so the view can be checked later without going through the
    // components of an ended projectile.
    auto* wallView = Get<Orv::Ecs::CollisionTriggerComponent>(arrows[1]).View.Get();
    Touch(arrows[0], *HeroCollider);
    Touch(arrows[1], *WallCollider);
    // Silenced: an ended projectile touches nothing more.
    EXPECT_FALSE(Get<Orv::Ecs::CollisionTriggerComponent>(arrows[0]).View->OnTriggerEnterAction);
    // The hit passes through several systems before it reaches health, hence more than one frame.
    Frame();
    Frame();
    Frame();
    // 100 - 30. With the changed damage it would be 1, and with both arrows counted 40.
    EXPECT_FLOAT_EQ(Get<HealthComponent>(Hero).Value, 70.0f);
    EXPECT_FALSE(wallView->OnTriggerEnterAction);
    // Without a destination the ended arrow has nowhere left to fly.
    EXPECT_FALSE(Has<Orv::Ecs::DestinationPositionComponent>(arrows[1]));
    // After the dispose delay both views go back to their pool and the projectiles are gone.
    for (int i = 0; i < 16; ++i) {
        Frame();
    }
    EXPECT_FALSE(_world->IsEntityAlive(arrows[0]));
    EXPECT_FALSE(_world->IsEntityAlive(arrows[1]));
    // Checked again after the disposal: no late or second hit has landed in the meantime.
    EXPECT_FLOAT_EQ(Get<HealthComponent>(Hero).Value, 70.0f);
}

TEST_F(ProjectileSystemTest, ABombExplodesWhereItEndsAndUnknownOrOrphanedShotsAreDropped)
{
    const std::int32_t bomber = Archer(1);
    // A pointer to the world's own filter. The explosion request must carry this same pointer, so
    // that the blast looks for victims where the bomber does.
    Add<CanHasTargetComponent>(bomber).TargetFilter = &_world->GetFilter<Engine::Ecs::Include<HealthComponent>>();
    Add<BombComponent>(bomber) = {"blast", 3.0f, nullptr};
    Add<AttackByTypeRequest>(bomber);
    Frame();
    const auto bombs = Flying();
    ASSERT_EQ(bombs.size(), 1u);
    Touch(bombs[0], *WallCollider);  // a bomb explodes whatever it touched
    // Counted with no frame in between: the callback itself creates the explosion request.
    int requests = 0;
    for (const auto entity : _world->GetFilter<Engine::Ecs::Include<ExplosionSpawnRequest, CanHasTargetComponent>>()) {
        ++requests;
        EXPECT_EQ(Get<ExplosionSpawnRequest>(entity).Id, "blast");
        EXPECT_FLOAT_EQ(Get<ExplosionSpawnRequest>(entity).ExplosionRadius, 3.0f);
        // The source is the bomb and not the bomber.
        EXPECT_EQ(Get<ExplosionSpawnRequest>(entity).Source, Pack(bombs[0]));
        EXPECT_EQ(Get<CanHasTargetComponent>(entity).TargetFilter, Get<CanHasTargetComponent>(bomber).TargetFilter);
    }
    EXPECT_EQ(requests, 1);

    Engine::Core::LogCapture log;
    const std::int32_t unknown = _world->NewEntity();
    // The source is alive, so the unknown id is the one reason to drop this shot.
    Add<ProjectileSpawnRequest>(unknown) = {"catapult", {}, {0.0f, 0.0f, 5.0f}, 0.0f, Pack(Ability), Orv::Ecs::Owner::Enemy};
    const std::int32_t orphan = _world->NewEntity();
    const std::int32_t gone = _world->NewEntity();
    // Here the id is known and the source is the problem: it is packed while alive and deleted
    // before the frame runs.
    Add<ProjectileSpawnRequest>(orphan) = {"arrow", {}, {0.0f, 0.0f, 5.0f}, 0.0f, Pack(gone), Orv::Ecs::Owner::Enemy};
    _world->DeleteEntity(gone);
    Frame();
    EXPECT_FALSE(_world->IsEntityAlive(unknown));
    EXPECT_FALSE(_world->IsEntityAlive(orphan));
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "no projectile 'catapult'"));
    // The one left is the exploded bomb waiting for its disposal, so neither dropped shot produced
    // a projectile.
    EXPECT_EQ(Flying().size(), 1u);
}

} // namespace
} // namespace Orv::Combat
