/*
 * Tests the path of an event from sender to reader. A send stores a copy of the data on a carrier
 * entity; the next update group run moves it to its target, or to an entity of its own, and the
 * end of that run removes it. The Early hook therefore sees events between those two steps, while
 * checks after Frame() see the world already cleaned. The tests vary the target, the moment of
 * sending, the delay and the pause around this cycle.
 */
#include "UpdateGroupFixture.h"

#include "ecs/WorldExtension.h"
#include "ecs/events/EventComponent.h"
#include "ecs/events/PackedEventComponent.h"
#include "ecs/time/IndependentTimeComponent.h"
#include "ecs/time/PauseComponent.h"
#include "ecs/time/PauseEvent.h"
#include "ecs/time/UnPauseEvent.h"
#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace Orv::Ecs {
namespace {

using Engine::Ecs::Include;

// Carries a number and a string, so tests can tell which of several events arrived and whether its
// text was copied in full.
struct HitEvent {
    static constexpr bool IsEventData = true;
    int Damage = 0;
    std::string Source;
};
struct PingEvent {
    static constexpr bool IsEventData = true;
};
struct Body {
    int Id = 0;
};

class EventBusTest : public Testing::UpdateGroupFixture {
protected:
    // Readers build their filters at initialisation, before any event exists.
    EventBusTest() { _world->GetFilter<Include<HitEvent>>(); }

    // The body gives the target a component of its own. Without one, the clean-up would take away
    // its last component with the event, and the entity would be deleted. The stored id lets a
    // test check that the body is still the same one.
    int MakeTarget()
    {
        const int e = _world->NewEntity();
        EcsExtensions::AddComponent<Body>(e, _world).Id = e;
        return e;
    }

    // What the systems of the update group see: the damage of each HitEvent, in filter order.
    std::vector<int> SeenHits()
    {
        std::vector<int> seen;
        for (const int e : _world->GetFilter<Include<HitEvent>>()) {
            seen.push_back(EcsExtensions::GetComponent<HitEvent>(e, _world).Damage);
        }
        return seen;
    }
};

TEST_F(EventBusTest, TwoEventsOfOneTypeForOneTargetKeepTheFirst)
{
    const int target = MakeTarget();
    EcsExtensions::SendEvent(target, HitEvent{1, "first"}, _world);
    EcsExtensions::SendEvent(target, HitEvent{2, "second"}, _world);
    // Both sends get a carrier, because the target does not hold the type yet. The choice between
    // them falls later, when they are unpacked, and the first one wins.
    EXPECT_EQ(Count<PackedEventComponent>(), 2);

    std::vector<int> seen;
    std::string source;
    Early = [&] {
        seen = SeenHits();
        source = EcsExtensions::GetComponent<HitEvent>(target, _world).Source;
    };
    Frame();
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_EQ(source, "first");
    EXPECT_EQ(Count<PackedEventComponent>(), 0);
    EXPECT_EQ(Count<HitEvent>(), 0);
    EXPECT_EQ(Count<EventComponent>(), 0);
    // The body remains after the event is removed, so the target outlives the clean-up.
    EXPECT_TRUE(_world->IsEntityAlive(target));
}

TEST_F(EventBusTest, ASendToATargetHoldingTheTypeIsDroppedAtOnce)
{
    const int target = MakeTarget();
    EcsExtensions::SendEvent(target, HitEvent{1, {}}, _world);
    // Starts at an impossible count, so the test also fails if the hook never runs.
    int carriersAfterResend = -1;
    // By now the first event has been unpacked onto the target. The three ways of sending, the
    // delayed one included, must notice this and create no carrier at all.
    Early = [&] {
        EcsExtensions::SendEvent(target, HitEvent{2, {}}, _world);
        EcsExtensions::SendEvent(_world, HitEvent{3, {}}, _world->Pack(target));
        EcsExtensions::SendEventWithDelay(target, HitEvent{4, {}}, _world, 0.0f);
        carriersAfterResend = Count<PackedEventComponent>();
    };
    Frame();
    EXPECT_EQ(carriersAfterResend, 0);
}

TEST_F(EventBusTest, AnEventWhoseTargetDiedGetsAnEntityOfItsOwn)
{
    const int target = MakeTarget();
    EcsExtensions::SendEvent(target, HitEvent{5, {}}, _world);
    EcsExtensions::SendEvent<PingEvent>(_world, target);
    // The body is the target's last component, so this deletes the entity while two events
    // addressed to it are still waiting.
    EcsExtensions::RemoveComponent<Body>(target, _world);
    // The id is reused by an entity that must not receive the old target's events.
    const int stranger = MakeTarget();
    ASSERT_EQ(stranger, target);

    std::vector<int> seen;
    // Starts as true so that a hook that never ran would fail the check below.
    bool strangerHit = true;
    Early = [&] {
        seen = SeenHits();
        strangerHit = EcsExtensions::Has<HitEvent>(stranger, _world);
    };
    Frame();
    EXPECT_EQ(seen, (std::vector<int>{5}));
    EXPECT_FALSE(strangerHit);
    // The stranger is the one survivor: the entities made for the orphaned HitEvent and PingEvent
    // were deleted at the clean-up.
    EXPECT_EQ(_world->GetAliveEntitiesCount(), 1);
}

TEST_F(EventBusTest, UntargetedEventsEachGetAnEntityDeletedAtTheCleanUp)
{
    for (int i = 1; i <= 3; ++i) {
        EcsExtensions::SendEvent(_world, HitEvent{i, {}});
    }
    std::vector<int> seen;
    Early = [&] { seen = SeenHits(); };
    Frame();
    // Untargeted events are not merged as repeated ones for one target are, and they come out in
    // the order in which they were sent.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(_world->GetAliveEntitiesCount(), 0);
}

TEST_F(EventBusTest, ATargetWithTwoEventTypesKeepsItsOwnComponents)
{
    const int target = MakeTarget();
    EcsExtensions::SendEvent(target, HitEvent{7, {}}, _world);
    EcsExtensions::SendEvent<PingEvent>(_world, target);
    std::vector<Engine::Ecs::ComponentType> listed;
    Early = [&] {
        EXPECT_TRUE(EcsExtensions::Has<HitEvent>(target, _world));
        EXPECT_TRUE(EcsExtensions::Has<PingEvent>(target, _world));
        // Copied out during the run, because the component that lists the attached event types is
        // itself removed before Frame() returns.
        listed = EcsExtensions::GetComponent<EventComponent>(target, _world).AddedComponentType;
    };
    Frame();
    EXPECT_EQ(listed, (std::vector{Engine::Ecs::ComponentType::Of<HitEvent>(),
                                   Engine::Ecs::ComponentType::Of<PingEvent>()}));
    EXPECT_FALSE(EcsExtensions::Has<HitEvent>(target, _world));
    EXPECT_FALSE(EcsExtensions::Has<PingEvent>(target, _world));
    EXPECT_FALSE(EcsExtensions::Has<EventComponent>(target, _world));
    EXPECT_EQ(EcsExtensions::GetComponent<Body>(target, _world).Id, target);
}

TEST_F(EventBusTest, AnEventRemovedByASystemStillLeavesNothingBehind)
{
    const int target = MakeTarget();
    EcsExtensions::SendEvent<PingEvent>(_world, target);
    // The list of added types still names PingEvent when the clean-up comes, so the clean-up has
    // to cope with a listed component that is no longer there.
    Early = [&] { EcsExtensions::RemoveComponent<PingEvent>(target, _world); };
    Frame();
    EXPECT_FALSE(EcsExtensions::Has<EventComponent>(target, _world));
    EXPECT_TRUE(EcsExtensions::Has<Body>(target, _world));
}

TEST_F(EventBusTest, AnEventThatArrivesWhereOneIsAlreadyHeldStillGetsTheBookkeepingRemoved)
{
    const int target = MakeTarget();
    // Attached by hand, outside the bus: the bus neither replaces nor removes it.
    EcsExtensions::AddComponent<HitEvent>(target, _world).Damage = 1;
    EcsExtensions::SendEvent(_world, HitEvent{2, {}}, _world->Pack(target));
    EcsExtensions::RemoveComponent<HitEvent>(target, _world);
    // A value of 3 after the frame shows that neither the sent 2 replaced this component nor the
    // clean-up removed it.
    EcsExtensions::AddComponent<HitEvent>(target, _world).Damage = 3;
    Frame();
    EXPECT_EQ(EcsExtensions::GetComponent<HitEvent>(target, _world).Damage, 3);
    EXPECT_FALSE(EcsExtensions::Has<EventComponent>(target, _world));
}

TEST_F(EventBusTest, TheSentValueIsAnIndependentCopy)
{
    HitEvent hit{10, "tower"};
    EcsExtensions::SendEvent(_world, hit);
    // Both fields are altered before the event is unpacked. Reading "tower" in the next run proves
    // that the send copied the string instead of referring to this variable.
    hit.Damage = 0;
    hit.Source = "changed";
    std::string source;
    Early = [&] {
        const int e = _world->GetFilter<Include<HitEvent>>().First();
        source = EcsExtensions::GetComponent<HitEvent>(e, _world).Source;
    };
    Frame();
    EXPECT_EQ(source, "tower");
}

TEST_F(EventBusTest, ASystemSendIsSeenInTheNextRunOnly)
{
    int sentIn = 0;
    std::vector<int> seenIn;
    int frame = 0;
    Early = [&] {
        if (!SeenHits().empty()) {
            seenIn.push_back(frame);
        }
    };
    // Runs after frame 1 has done its unpacking, so the event waits on its carrier until frame 2.
    // It is removed at the end of frame 2, which leaves frame 3 without a sighting.
    Late = [&] {
        if (frame == 1) {
            EcsExtensions::SendEvent(_world, HitEvent{1, {}});
            sentIn = frame;
        }
    };
    // The hooks capture this counter by reference, so it must hold the current frame number before
    // Frame() runs.
    for (frame = 1; frame <= 3; ++frame) {
        Frame();
    }
    EXPECT_EQ(sentIn, 1);
    EXPECT_EQ(seenIn, (std::vector<int>{2}));
}

TEST_F(EventBusTest, DelayedEventsWaitForTheirDelayAndForThePause)
{
    const int target = MakeTarget();
    int frame = 0;
    std::vector<int> seenIn;
    Early = [&] {
        if (EcsExtensions::Has<HitEvent>(target, _world)) {
            seenIn.push_back(frame);
        }
    };
    frame = 1;
    // Even a zero delay costs a frame: it runs out in the end section of frame 1, after the
    // unpacking, so the event is first seen in frame 2.
    EcsExtensions::SendEventWithDelay(target, HitEvent{1, {}}, _world, 0.0f);
    Frame();
    frame = 2;
    Frame();
    EXPECT_EQ(seenIn, (std::vector<int>{2}));

    // While paused, a zero delay waits for the first unpaused delay run.
    EcsExtensions::SendEvent<PauseEvent>(_world);
    frame = 3;
    Frame();
    ASSERT_TRUE(Paused());
    // Sent once the pause is in force. Frames 4 and 5 must leave it waiting, although it has no
    // time left to count.
    EcsExtensions::SendEventWithDelay(target, HitEvent{2, {}}, _world, 0.0f);
    // An independent timer started alongside keeps counting through the pause.
    const auto independent = WorldExtension::CreateDelayEntity(_world, 0.15f);
    int independentId = 0;
    ASSERT_TRUE(independent.Unpack(_world, independentId));
    // Without this marker the timer would be held by the pause like the event above. With it, the
    // 0.15 s last through frame 4 and run out in frame 5, both of them paused.
    EcsExtensions::AddComponent<IndependentTimeComponent>(independentId, _world);
    frame = 4;
    Frame();
    EXPECT_TRUE(independent.IsAlive(_world));
    frame = 5;
    Frame();
    EXPECT_FALSE(independent.IsAlive(_world));
    EXPECT_EQ(seenIn, (std::vector<int>{2}));
    EcsExtensions::SendEvent<UnPauseEvent>(_world);
    frame = 6;
    Frame(); // unpaused in the end section; the delay ends in this run
    EXPECT_FALSE(Paused());
    frame = 7;
    Frame();
    // The unpausing in frame 6 comes before the delays are counted, so the delay ends in that same
    // run and the unpacking of frame 7 delivers the event.
    EXPECT_EQ(seenIn, (std::vector<int>{2, 7}));
}

TEST_F(EventBusTest, ALongerDelayCountsScaledFrameTime)
{
    const int target = MakeTarget();
    EcsExtensions::SendEventWithDelay(target, HitEvent{1, {}}, _world, 0.25f);
    std::vector<int> seenIn;
    int frame = 0;
    Early = [&] {
        if (EcsExtensions::Has<HitEvent>(target, _world)) {
            seenIn.push_back(frame);
        }
    };
    // Goes one frame past the expected sighting, so an event that outlived its clean-up would show
    // up as a second entry.
    for (frame = 1; frame <= 5; ++frame) {
        Frame(0.1);
    }
    // 0.1 + 0.1 + 0.1 reaches the delay in frame 3; the event is seen in frame 4.
    EXPECT_EQ(seenIn, (std::vector<int>{4}));
}

TEST_F(EventBusTest, ACarrierWithoutEventDataIsDroppedWithAnError)
{
    Engine::Core::LogCapture log;
    // A carrier made by hand holds no event data. It comes before the valid one, so the test also
    // shows that the unpacking goes on after dropping it.
    EcsExtensions::CreateEntityWith<PackedEventComponent>(_world);
    EcsExtensions::SendEvent(_world, HitEvent{4, {}});
    std::vector<int> seen;
    Early = [&] { seen = SeenHits(); };
    Frame();
    EXPECT_EQ(seen, (std::vector<int>{4}));
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "carrier without event data"));
    EXPECT_EQ(_world->GetAliveEntitiesCount(), 0);
}

TEST_F(EventBusTest, SendsWithoutAWorldRaiseAndCreateNothing)
{
    using Engine::Ecs::NullReferenceException;
    EXPECT_THROW(EcsExtensions::SendEvent<PingEvent>(nullptr), NullReferenceException);
    EXPECT_THROW(EcsExtensions::SendEvent(nullptr, HitEvent{}), NullReferenceException);
    EXPECT_THROW(EcsExtensions::SendEvent<PingEvent>(nullptr, 0), NullReferenceException);
    EXPECT_THROW(EcsExtensions::SendEvent(nullptr, HitEvent{}, Engine::Ecs::PackedEntity{}), NullReferenceException);
    EXPECT_THROW(EcsExtensions::SendEvent(0, HitEvent{}, nullptr), NullReferenceException);
    EXPECT_THROW(EcsExtensions::SendEventWithDelay(0, HitEvent{}, nullptr, 1.0f), NullReferenceException);
    // The fixture's own world must not have gained an entity from the failed calls either.
    EXPECT_EQ(_world->GetEntitySlotCount(), 0);
}

TEST_F(EventBusTest, CarriersLeftInADestroyedWorldReturnTheirHolders)
{
    EcsExtensions::SendEvent(_world, HitEvent{1, "late"});
    // Kept in a local pointer so that the pool can still be asked after the world is destroyed.
    const auto pool = _world->GetResourcePtr<EventHolderPool<HitEvent>>();
    // The one holder made so far is in use by the waiting carrier.
    EXPECT_EQ(pool->FreeCount(), 0u);
    // A copy read out of the world outlives it.
    auto copy = std::make_unique<PackedEventComponent>(
        EcsExtensions::GetComponent<PackedEventComponent>(_world->GetFilter<Include<PackedEventComponent>>().First(),
                                                          _world));
    _world->Destroy();
    // Destroying the world returned the carrier's holder, while the copy still keeps its own.
    // Releasing the copy brings the count to 2.
    EXPECT_EQ(pool->FreeCount(), 1u);
    ASSERT_NE(copy->EventData.As<HitEvent>(), nullptr);
    EXPECT_EQ(copy->EventData.As<HitEvent>()->Source, "late");
    copy.reset();
    EXPECT_EQ(pool->FreeCount(), 2u);
}

} // namespace
} // namespace Orv::Ecs
