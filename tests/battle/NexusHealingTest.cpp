// The Nexus heals the hero between waves within its level's radius, a step at a time, its aura on meanwhile.
#include "battle/AuraEnableEvent.h"
#include "battle/HealedByNexusComponent.h"
#include "battle/HealingActiveFlag.h"
#include "battle/NexusComponent.h"
#include "battle/NexusHealingSystem.h"
#include "battle/WaveInProgressComponent.h"
#include "combat/CanBeTargetComponent.h"
#include "combat/HealthComponent.h"
#include "combat/HealthRestoreRequest.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelConfig.h"
#include "core/services/SharedData.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/EntityTypeComponent.h"
#include "ecs/time/DelaySystem.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

namespace {

using namespace Orv::Battle;

// Has no content; it exists to be the type argument that gives the hero entity its kind.
struct Hero {};

class NexusHealing : public ::testing::Test {
protected:
    // Clears the static scene and clock first, then builds one Nexus level, the Nexus and a hero
    // at full health. Init comes last, when the config and both entities are in place.
    void SetUp() override
    {
        Engine::Scene::SceneManager::Reset();
        Engine::Core::Time::Reset();
        storage.LevelConfig = std::make_shared<Orv::Core::LevelConfig>();
        storage.LevelConfig->NexusLevelsConfig = std::make_shared<Orv::Core::NexusLevelsConfig>();
        Orv::Core::NexusLevelData one;
        one.Level = 1;
        one.Health = 600;
        one.HealingRadius = 5;
        // A fraction of the hero's maximum health: 0.1 of 200 restores 20 per step.
        one.HealingPercentPerStep = 0.1f;
        one.HealingStepDuration = 1;
        storage.LevelConfig->NexusLevelsConfig->Levels = {one};
        shared.GlobalConfigStorage = &storage;
        nexus = Viewed({0, 0, 0});
        world->GetStore<NexusComponent>().Add(nexus);
        // Three units from the Nexus, inside the healing radius of 5.
        hero = Viewed({3, 0, 0});
        world->GetStore<Orv::Ecs::EntityTypeComponent>().Add(hero) = Orv::Ecs::EntityTypeComponent::Of<Hero>();
        world->GetStore<Orv::Combat::CanBeTargetComponent>().Add(hero);
        auto& health = world->GetStore<Orv::Combat::HealthComponent>().Add(hero);
        health.MaxValue = 200;
        health.Value = 200;
        group.Add<Orv::Ecs::EventUnpackSystem>();
        group.Add<NexusHealingSystem>();
        // Ticks after the healing system, so a step timer that ends in this frame allows the next
        // step in the following one.
        group.Add<Orv::Ecs::DelaySystem>();
        group.Add<Orv::Ecs::EventCleanUpSystem>();
        group.Init();
    }
    void TearDown() override
    {
        group.Destroy();
        Engine::Scene::SceneManager::Reset();
    }

    // Makes an entity with a scene position and nothing more; the caller adds what makes it a
    // Nexus or a hero. The component refers to the scene object's transform, so moving that
    // transform later moves the entity too.
    std::int32_t Viewed(const glm::vec3& position)
    {
        auto& object = Engine::Scene::GameObject::Create("Viewed");
        object.GetTransform().SetPosition(position);
        const auto entity = world->NewEntity();
        world->GetStore<Orv::Ecs::TransformComponent>().Add(entity).Transform.Reset(&object.GetTransform());
        return entity;
    }

    // Restore requests made in the next frame (nobody serves them here: they pile up).
    int StepFrame()
    {
        // Requests are never removed in this group, so the number made by one frame is the
        // difference between the counts before and after it.
        const int before = world->GetStore<Orv::Combat::HealthRestoreRequest>().Count();
        Engine::Core::Time::Advance(0.25);
        group.Run();
        return world->GetStore<Orv::Combat::HealthRestoreRequest>().Count() - before;
    }

    Orv::Core::GlobalConfigStorage storage;
    Orv::Core::SharedData shared;
    std::shared_ptr<Engine::Ecs::World> owner = Engine::Ecs::World::Create();
    Engine::Ecs::World* world = owner.get();
    Engine::Ecs::SystemGroup group{owner, &shared};
    std::int32_t nexus = 0;
    std::int32_t hero = 0;
};

// Walks one hero through the healing states in order, each part building on the previous: full
// health, wounded in range, out of range, back in range, then a wave. The hero's health stays at
// 100 because nothing applies the requests.
TEST_F(NexusHealing, StepsWhileBelowFullInRangeAndStopsAtAWaveStart)
{
    EXPECT_EQ(StepFrame(), 0) << "a hero at full health gets nothing";
    EXPECT_FALSE(world->GetStore<HealingActiveFlag>().Has(nexus));

    world->GetStore<Orv::Combat::HealthComponent>().Get(hero).Value = 100;
    EXPECT_EQ(StepFrame(), 1);
    EXPECT_TRUE(world->GetStore<HealingActiveFlag>().Has(nexus));
    // Exactly one request exists at this point, so taking the first is unambiguous.
    const auto request = world->GetFilter<Engine::Ecs::Include<Orv::Combat::HealthRestoreRequest>>().First();
    // A tenth of the maximum 200, not of the current 100, which would give 10.
    EXPECT_FLOAT_EQ(world->GetStore<Orv::Combat::HealthRestoreRequest>().Get(request).Value, 20.0f);
    // One step per step duration (1 s of 0.25 s frames), the next once the timer's frame has passed.
    int steps = 0;
    for (int i = 0; i < 5; ++i) {
        // Five frames cover 1.25 s, more than one step duration and less than two, so exactly one
        // further step fits in.
        steps += StepFrame();
    }
    EXPECT_EQ(steps, 1);

    // Out of the radius: the running step ends, then the aura goes off.
    world->GetStore<Orv::Ecs::TransformComponent>().Get(hero).Transform.Get()->SetPosition({5.5f, 0, 0});
    for (int i = 0; i < 6; ++i) {
        // At 5.5 the hero is outside the radius of 5. Six frames are 1.5 s, enough for the running
        // step's 1 s timer to end and the flag to be taken off, with no new request meanwhile.
        EXPECT_EQ(StepFrame(), 0);
    }
    EXPECT_FALSE(world->GetStore<HealingActiveFlag>().Has(nexus));

    // Back in range, healing again; a wave start ends it at once.
    world->GetStore<Orv::Ecs::TransformComponent>().Get(hero).Transform.Get()->SetPosition({4.9f, 0, 0});
    // Healing resumes in the very first frame, because no timer from the earlier steps is left to
    // wait for.
    EXPECT_EQ(StepFrame(), 1);
    // A wave counts as running while some entity carries this component. Unlike leaving the
    // radius, it removes the flag in the next frame without letting the current step finish.
    world->GetStore<WaveInProgressComponent>().Add(world->NewEntity());
    EXPECT_EQ(StepFrame(), 0);
    EXPECT_FALSE(world->GetStore<HealingActiveFlag>().Has(nexus));
}

} // namespace
