/*
 * Follows an explosion from its spawn request to the return of its view to the pool. Explode puts
 * the request and a target filter on one entity, which then becomes the explosion itself, while
 * Bomb stands for the source of the damage. The Late callback gathers the victims of the attack
 * events, so a test can advance many frames and then check who was hit and how often.
 */
#include "CombatFixture.h"

#include "combat/AttackEvent.h"
#include "combat/CanBeTargetComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/DamageDealerComponent.h"
#include "combat/ExplosionComponent.h"
#include "combat/ExplosionSpawnRequest.h"
#include "combat/ExplosionSystem.h"
#include "combat/RadiusTargetSystem.h"
#include "core/config/ProjectilesHolderConfig.h"
#include "ecs/EcsTypes.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/pools/ReleaseToPoolSystem.h"
#include "ecs/time/DelaySystem.h"
#include "engine/core/Log.h"
#include "tests/ui/FakeTemplates.h"

#include <vector>

namespace Orv::Combat {
namespace {

constexpr double Step = 0.125;

class ExplosionSystemTest : public Testing::CombatFixture {
protected:
    void SetUp() override
    {
        CombatFixture::SetUp();
        // The template below names its component by a string, so the types have to be registered
        // before a view is built from it.
        Orv::Ecs::RegisterEcsTypes();
        Templates.Add("Explosions/Blast", R"({"name": "Blast", "components": [{"type": "EntityReference"}]})");
        auto explosions = std::make_shared<Orv::Core::ExplosionsHolderConfig>();
        Orv::Core::ExplosionData blast;
        blast.Id = "blast";
        blast.ExplosionTemplate = "Explosions/Blast";
        // With steps of 0.125 s the damage delay is two frames and the lifetime eight. The frame
        // counts in the tests are chosen to pass these limits.
        blast.DamageDelay = 0.25f;
        blast.Lifetime = 1.0f;
        explosions->_datas.push_back(blast);
        _configs.ExplosionsHolderConfig = explosions;
        _shared.ResourceManager = &Templates;
        Build([](Engine::Ecs::SystemGroup& group) {
            group.Add<RadiusTargetSystem>();
            group.Add<ExplosionSystem>();
            group.Add<Orv::Ecs::ReleaseToPoolSystem>();
            group.Add<Orv::Ecs::DelaySystem>();
        });
        Bomb = _world->NewEntity();
        Add<DamageDealerComponent>(Bomb).Damage = 25.0f;
        Late = [this] {
            auto& events = _world->GetStore<AttackEvent>();
            for (const auto entity : _world->GetFilter<Engine::Ecs::Include<AttackEvent>>()) {
                // The victim alone is recorded, so these tests say who was hit and not for how
                // much.
                Victims.push_back(events.Get(entity).Victim);
            }
        };
    }

    std::int32_t Candidate(const glm::vec3& position, const std::string& name)
    {
        const std::int32_t unit = Unit(position, name);
        // This component is what the filter in Explode looks for; a unit without it isn't a
        // candidate.
        Add<CanBeTargetComponent>(unit);
        return unit;
    }
    // The request an ended bomb leaves at `position`.
    std::int32_t Explode(const std::string& id, const glm::vec3& position)
    {
        const std::int32_t request = _world->NewEntity();
        Add<ExplosionSpawnRequest>(request) = {id, 3.0f, position, Pack(Bomb), Orv::Ecs::Owner::Enemy};
        // The request holds a pointer to the world's filter, not a list of units, so candidates
        // may be created before or after it.
        Add<CanHasTargetComponent>(request).TargetFilter = &_world->GetFilter<Engine::Ecs::Include<CanBeTargetComponent>>();
        return request;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Frame(Step);
        }
    }

    UiTest::FakeTemplates Templates;
    std::int32_t Bomb = 0;
    std::vector<Engine::Ecs::PackedEntity> Victims;
};

TEST_F(ExplosionSystemTest, ABombHitsOnlyTheClosestCandidateOnce)
{
    const std::int32_t near = Candidate({1.0f, 0.0f, 0.0f}, "Near");
    const std::int32_t far = Candidate({0.0f, 0.0f, 2.0f}, "Far");
    // Beyond the radius of 3 even when measured along the ground, where the three units lie at 1,
    // 2 and 3.5.
    Candidate({0.0f, 0.0f, 3.5f}, "Outside");
    const std::int32_t explosion = Explode("blast", {0.0f, 2.0f, 0.0f});  // ended in mid-air
    Frame(Step);
    ASSERT_TRUE(Has<ExplosionComponent>(explosion));
    ASSERT_TRUE(Has<Orv::Ecs::ViewComponent>(explosion));
    auto* reference = Get<Orv::Ecs::ViewComponent>(explosion).View.Get();
    ASSERT_NE(reference, nullptr);
    // The object is remembered now because the explosion entity, and with it the way to its view,
    // is gone by the end.
    auto* view = &reference->GetGameObject();
    EXPECT_FLOAT_EQ(view->GetTransform().Position().y, 0.1f);  // on the ground
    Bomb = _world->NewEntity();  // the bomb going away after the spawn changes nothing
    // Four frames, or 0.5 s, have now passed, which is beyond the 0.25 s damage delay, so the
    // search is over before Far moves. At 0.2 from the centre Far would otherwise be the closest.
    Frames(3);
    // A unit that walks in after the search is not hit.
    Engine::Scene::GameObject::Find("Far")->GetTransform().SetPosition({0.2f, 0.0f, 0.0f});
    // Twelve frames in all make 1.5 s, well past the lifetime of 1 s.
    Frames(8);
    ASSERT_EQ(Victims.size(), 1u);
    EXPECT_EQ(Victims[0], Pack(near));
    EXPECT_TRUE(_world->IsEntityAlive(far));
    // The lifetime over, the view is back in its pool and the explosion gone.
    EXPECT_FALSE(_world->IsEntityAlive(explosion));
    // Pooling switches the object off without destroying it, so the pointer taken earlier can
    // still be read.
    EXPECT_FALSE(view->ActiveSelf());
}

TEST_F(ExplosionSystemTest, UnknownIdsAndGoneBombsMakeNoExplosion)
{
    // A candidate well within the radius makes the empty victim list meaningful: nobody is hit
    // although somebody could be.
    Candidate({1.0f, 0.0f, 0.0f}, "Near");
    Engine::Core::LogCapture log;
    const std::int32_t unknown = Explode("mortar", {});
    const std::int32_t orphan = Explode("blast", {});
    // The bomb goes before the first frame, so the second request has a known id but no living
    // source when it is handled. Both request entities must be removed, or they would pile up in
    // the world.
    _world->DeleteEntity(Bomb);
    Frames(6);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "no explosion 'mortar'"));
    EXPECT_FALSE(_world->IsEntityAlive(unknown));
    EXPECT_FALSE(_world->IsEntityAlive(orphan));
    EXPECT_TRUE(Victims.empty());
}

} // namespace
} // namespace Orv::Combat
