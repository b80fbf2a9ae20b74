// Behaviour selection and its swap, the agro limit, and the release of disposed enemies.
#include "battle/AggressiveBehaviourComponent.h"
#include "battle/AiBehaviourAttachRequest.h"
#include "battle/AiBehaviourDetachRequest.h"
#include "battle/AiBehaviourPrioritySystem.h"
#include "battle/AiBehaviourSystem.h"
#include "battle/AiDisabledFlag.h"
#include "battle/AiHelper.h"
#include "battle/AiStoppedByPause.h"
#include "battle/EnemyComponent.h"
#include "battle/EnemyDeadSystem.h"
#include "battle/FollowPathBehaviourComponent.h"
#include "battle/ForceStoppedFlag.h"
#include "battle/NavigationComponent.h"
#include "battle/NavigationSpeedUpdateSystem.h"
#include "battle/UseAgroLimitFlag.h"
#include "combat/TargetComponent.h"
#include "combat/TargetUpdateEvent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/links/DisposeRequest.h"
#include "ecs/pools/ReleaseToPoolRequest.h"
#include "ecs/shared/AiBehaviourComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/time/DelaySystem.h"
#include "ecs/time/PauseComponent.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemGroup.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Orv::Battle;
using Orv::Ecs::AiBehaviourComponent;
using Orv::Ecs::EcsExtensions;

// Drives behaviour selection, swapping and disposal through whole group runs of 0.1 seconds. Tests
// prepare components and requests on entities, call Frame, and then read which behaviour component
// an enemy carries.
class EnemyAi : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Core::Time::Reset();
        storage.EnemiesConfig = std::make_shared<Orv::Core::EnemiesConfig>();
        // The limit tests compare against this 3, and it has to be set before Init.
        storage.EnemiesConfig->EnemiesSettings.AgroLimit = 3;
        shared.GlobalConfigStorage = &storage;
        group.Add<Orv::Ecs::EventUnpackSystem>();
        // The priority system runs before the swapping system, so it counts the enemies that were
        // aggressive before this frame's swaps. The limit test depends on that order.
        group.Add<AiBehaviourPrioritySystem>();
        group.Add<AiBehaviourSystem>();
        group.Add<EnemyDeadSystem>();
        group.Add<Orv::Ecs::DelaySystem>();
        group.Add<Orv::Ecs::EventCleanUpSystem>();
        group.Init();
    }
    void TearDown() override
    {
        group.Destroy();
        Engine::Core::Time::Reset();
    }

    void Frame()
    {
        Engine::Core::Time::Advance(0.1);
        group.Run();
    }

    // An AI enemy running its default (follow path) behaviour.
    std::int32_t Enemy(bool limited)
    {
        const auto enemy = world->NewEntity();
        world->GetStore<EnemyComponent>().Add(enemy);
        world->GetStore<NavigationComponent>().Add(enemy);
        auto& ai = world->GetStore<AiBehaviourComponent>().Add(enemy);
        ai.DefaultBehaviourComponent = std::make_shared<FollowPathBehaviourComponent>();
        // The default behaviour isn't on the enemy yet: the request asks for it, so a test needs a
        // Frame before it can rely on FollowPathBehaviourComponent. The request and the AI
        // component share one value.
        world->GetStore<AiBehaviourAttachRequest>().Add(enemy).BehaviourComponent = ai.DefaultBehaviourComponent;
        if (limited) {
            world->GetStore<UseAgroLimitFlag>().Add(enemy);
        }
        return enemy;
    }

    // The enemy is its own target, since these tests need just a living entity there. The event is
    // what makes the selection run again; it is seen in the next Frame. GetOrAdd lets a test give
    // a target twice.
    void GiveTarget(std::int32_t enemy)
    {
        EcsExtensions::GetOrAddComponent<Orv::Combat::TargetComponent>(enemy, world).Target = world->Pack(enemy);
        EcsExtensions::SendEvent<Orv::Combat::TargetUpdateEvent>(world, enemy);
    }

    bool Aggressive(std::int32_t enemy) { return world->GetStore<AggressiveBehaviourComponent>().Has(enemy); }

    Orv::Core::GlobalConfigStorage storage;
    Orv::Core::SharedData shared;
    // Declaration order matters here: world is taken from owner, and group is built from owner and
    // shared, so each must be initialised before the one that uses it.
    std::shared_ptr<Engine::Ecs::World> owner = Engine::Ecs::World::Create();
    Engine::Ecs::World* world = owner.get();
    Engine::Ecs::SystemGroup group{owner, &shared};
};

TEST_F(EnemyAi, AgroLimitIsCountedBeforeTheSwapSoOneFrameMayOvershootItAndLaterChangesAreRefused)
{
    const auto first = Enemy(true);
    const auto second = Enemy(true);
    Frame();
    GiveTarget(first);
    GiveTarget(second);
    Frame();
    Frame();
    ASSERT_TRUE(Aggressive(first) && Aggressive(second));

    std::int32_t fresh[4];
    for (auto& enemy : fresh) {
        enemy = Enemy(true);
    }
    // Without UseAgroLimitFlag and still without a target, this enemy follows its path and doesn't
    // count among the aggressive ones until later.
    const auto unlimited = Enemy(false);
    Frame();
    for (const auto enemy : fresh) {
        GiveTarget(enemy);
    }
    // All four are tested against the same count of 2, which is below 3, so each passes and the
    // total becomes 2 + 4 = 6. Counting after each swap would have let in one.
    Frame();
    Frame();
    for (const auto enemy : fresh) {
        EXPECT_TRUE(Aggressive(enemy)) << "2 aggressive of 3 when the four were tested";
    }
    EXPECT_EQ(world->GetStore<AggressiveBehaviourComponent>().Count(), 6);

    // With six aggressive a new target is refused: the enemy keeps its behaviour and its target.
    GiveTarget(first);
    Frame();
    Frame();
    EXPECT_FALSE(world->GetStore<AiBehaviourAttachRequest>().Has(first));
    EXPECT_TRUE(Aggressive(first));
    // Seven enemies received their default behaviour, yet there are six requests: a first attach
    // has no earlier value to hand over. Nothing in this group removes the requests, so they add
    // up over the frames.
    EXPECT_EQ(world->GetFilter<Engine::Ecs::Include<AiBehaviourDetachRequest>>().GetEntitiesCount(), 6)
        << "one follow-path value handed over per swap to aggressive, nothing for the refused change";

    // An enemy without the flag always becomes aggressive; a lost target brings the default back.
    GiveTarget(unlimited);
    Frame();
    Frame();
    EXPECT_TRUE(Aggressive(unlimited));
    // Removing the component alone isn't enough for the test: the event has to follow so that the
    // selection looks at the enemy again.
    world->GetStore<Orv::Combat::TargetComponent>().Remove(unlimited);
    EcsExtensions::SendEvent<Orv::Combat::TargetUpdateEvent>(world, unlimited);
    Frame();
    Frame();
    EXPECT_FALSE(Aggressive(unlimited));
    EXPECT_TRUE(world->GetStore<FollowPathBehaviourComponent>().Has(unlimited));
}

TEST_F(EnemyAi, SwapWaitsWhilePausedAndHandsTheRunningValueToADetachRequest)
{
    const auto enemy = Enemy(false);
    Frame();
    // Marks the running value so that it can be recognised later; finding OnPath on the detach
    // entity proves that the value itself was carried over and not a new one made.
    world->GetStore<FollowPathBehaviourComponent>().Get(enemy).State = EFollowPathState::OnPath;
    const auto pause = world->NewEntity();
    world->GetStore<Orv::Ecs::PauseComponent>().Add(pause);
    // The request is placed directly, without a target or event, so the test covers the swap alone
    // and not the selection.
    world->GetStore<AiBehaviourAttachRequest>().Add(enemy).BehaviourComponent =
        std::make_shared<AggressiveBehaviourComponent>();
    Frame();
    EXPECT_TRUE(world->GetStore<AiBehaviourAttachRequest>().Has(enemy)) << "no swap while paused";
    world->DeleteEntity(pause);
    Frame();
    EXPECT_TRUE(Aggressive(enemy));
    EXPECT_FALSE(world->GetStore<FollowPathBehaviourComponent>().Has(enemy));
    // The detach request lives on an entity of its own that also carries the old behaviour value;
    // PrevBehaviourOwner leads back to the enemy.
    const auto detach = world->GetFilter<Engine::Ecs::Include<AiBehaviourDetachRequest>>().First();
    ASSERT_NE(detach, Engine::Ecs::NoEntity);
    EXPECT_EQ(world->GetStore<AiBehaviourDetachRequest>().Get(detach).PrevBehaviourOwner, world->Pack(enemy));
    EXPECT_EQ(world->GetStore<FollowPathBehaviourComponent>().Get(detach).State, EFollowPathState::OnPath);
}

TEST_F(EnemyAi, StopAllReleasesOnlyEnemiesWithoutAnotherReason)
{
    const auto free = Enemy(false);
    const auto dead = Enemy(false);
    const auto paused = Enemy(false);
    world->GetStore<Orv::Ecs::DeadComponent>().Add(dead);
    world->GetStore<AiStoppedByPause>().Add(paused);
    // No Frame runs in this test, so the flags are the direct work of StopAllAi.
    AiHelper::StopAllAi(world, true);
    for (const auto enemy : {free, dead, paused}) {
        EXPECT_TRUE(world->GetStore<AiDisabledFlag>().Has(enemy));
    }
    AiHelper::StopAllAi(world, false);
    // Lifting the stop frees an enemy when nothing else holds it. A dead one and one stopped by a
    // pause keep their disabled flag, so ending a forced stop can't wake them.
    EXPECT_FALSE(world->GetStore<AiDisabledFlag>().Has(free));
    EXPECT_TRUE(world->GetStore<AiDisabledFlag>().Has(dead));
    EXPECT_TRUE(world->GetStore<AiDisabledFlag>().Has(paused));
    EXPECT_FALSE(world->GetStore<ForceStoppedFlag>().Has(free));
}

TEST_F(EnemyAi, DisposedEnemiesAreReleasedInFilterOrderAndTheWalkStopsAtTheFirstWaitingOne)
{
    const auto waiting = Enemy(false);
    const auto ready = Enemy(false);
    Frame();
    // The waiting enemy was created first and so comes first in the filter. The other one gets a
    // request without a delay and would be due at once.
    world->GetStore<Orv::Ecs::DisposeRequest>().Add(waiting).DelayEntity =
        Orv::Ecs::WorldExtension::CreateDelayEntity(world, 0.25f);
    world->GetStore<Orv::Ecs::DisposeRequest>().Add(ready);
    auto& releases = world->GetStore<Orv::Ecs::ReleaseToPoolRequest>();
    Frame();
    EXPECT_EQ(releases.Count(), 0) << "the ready enemy waits behind the first";
    // The 0.25 second delay runs out at 0.3 seconds, in the third frame. DelaySystem runs after
    // EnemyDeadSystem, so the expired delay is noticed in the fourth, and both enemies are
    // released.
    Frame();
    Frame();
    Frame();
    // ReleaseToPoolSystem isn't part of this group, so the release requests stay and can be
    // counted.
    ASSERT_EQ(releases.Count(), 2);
}

TEST(NavigationSpeedUpdate, ApproximateEqualityFollowsTheRelativeTolerance)
{
    EXPECT_TRUE(NavigationSpeedUpdateSystem::Approximately(3.0f, 3.0f + 1e-7f));
    EXPECT_FALSE(NavigationSpeedUpdateSystem::Approximately(3.0f, 3.0001f));
    EXPECT_TRUE(NavigationSpeedUpdateSystem::Approximately(0.0f, 0.0f));
    // The tolerance scales with the values compared, so next to 0 even a difference of 1e-30
    // counts as a change.
    EXPECT_FALSE(NavigationSpeedUpdateSystem::Approximately(0.0f, 1e-30f));
}

} // namespace
