/*
 * Shows in which frame an event becomes visible, depending on where in the engine's frame it was
 * sent. The fixture hooks three system groups and several senders into the application loop, and a
 * test picks one sender and one frame. Recorders note who saw the event and when. Sends made
 * before the update group's unpacking are seen in the same frame, later ones in the next, and the
 * groups that run after the clean-up see none.
 */
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/time/DelaySystem.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/ecs/SystemGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Orv::Ecs {
namespace {

using Engine::Core::FramePhase;
using Engine::Ecs::Include;
using Engine::Ecs::SystemGroup;

// Source tells the recorders which sender an event came from.
struct SignalEvent {
    static constexpr bool IsEventData = true;
    int Source = 0;
};

enum Source {
    // Counting starts at 1, so the default Source of 0 in SignalEvent matches none of the senders.
    FromUpdateGroup = 1,
    FromTrigger,
    FromInputHandler,
    FromTutorialGroup,
    FromLateUpdate,
    FromPumpContinuation,
};

// Yields once and sends from its continuation, which the main-thread pump resumes in the next frame.
Engine::Async::Task<> SendAfterAYield(std::shared_ptr<Engine::Ecs::World> world, int* frame, int* resumedIn)
{
    // The world is taken by value, so the shared pointer keeps it alive while the coroutine is
    // suspended. The two int pointers have no such protection and must outlive it.
    co_await Engine::Async::NextFrame();
    *resumedIn = *frame;
    // A resumption may come after the world was destroyed, and a send would then throw.
    if (!world->IsDestroyed()) {
        EcsExtensions::SendEvent(world.get(), SignalEvent{FromPumpContinuation});
    }
}

// Wraps a callable as a system, so the fixture can place recording and sending at exact points in
// a group's order.
class CallSystem final : public Engine::Ecs::IRunSystem {
public:
    explicit CallSystem(std::function<void()> action) : _action(std::move(action)) {}
    void Run(SystemGroup&) override { _action(); }

private:
    std::function<void()> _action;
};

// The battle's frame in small: an update group that starts with the unpacking and ends with the
// clean-up, a tutorial group after it, a late group, and senders in the engine's other phases.
class EventTimingTest : public ::testing::Test {
protected:
    EventTimingTest()
    {
        // One fixed step per frame, so the physics step's trigger callbacks run every frame.
        _app = std::make_unique<Engine::App::Application>(std::make_unique<Engine::App::HeadlessBackend>(0.02));
        _update.Add<EventUnpackSystem>();
        // Must stand between the unpacking and the clean-up, the stretch of the run in which
        // events are attached to entities.
        _update.Add<CallSystem>([this] { Record(_seenByUpdate); });
        _update.Add<CallSystem>([this] { SendFrom(FromUpdateGroup); });
        _update.Add<DelaySystem>();
        _update.Add<EventCleanUpSystem>();
        _tutorial.Add<CallSystem>([this] {
            Record(_seenByOtherGroups);
            SendFrom(FromTutorialGroup);
        });
        _late.Add<CallSystem>([this] {
            Record(_seenByOtherGroups);
            SendFrom(FromLateUpdate);
        });
        _update.Init();
        _tutorial.Init();
        _late.Init();
        _world->GetFilter<Include<SignalEvent>>();

        auto& loop = _app->Loop();
        // The input phase advances the frame counter before the senders run. The coroutine is
        // started one frame early, in frame 2 for a send in frame 3, because it yields once before
        // it sends.
        loop.Add(FramePhase::Input, [this] {
            ++_frame;
            if (_source == FromPumpContinuation && _frame == _sendFrame - 1) {
                _continuation = SendAfterAYield(_world, &_frame, &_resumedIn);
            }
        });
        loop.Add(FramePhase::UiEvents, [this] { SendFrom(FromInputHandler); });
        loop.Add(FramePhase::PhysicsStep, [this] { SendFrom(FromTrigger); });
        loop.Add(FramePhase::Update, [this] {
            _update.Run();
            _tutorial.Run();
        });
        loop.Add(FramePhase::LateUpdate, [this] { _late.Run(); });
    }

    ~EventTimingTest() override
    {
        // The groups are destroyed before the world they work on, in the reverse order of their
        // initialisation.
        _late.Destroy();
        _tutorial.Destroy();
        _update.Destroy();
        _world->Destroy();
    }

    // Called from each of the hooked places every frame, but sends just for the chosen source in
    // the chosen frame.
    void SendFrom(Source source)
    {
        if (_sendFrame == _frame && _source == source) {
            EcsExtensions::SendEvent(_world.get(), SignalEvent{source});
        }
    }

    // Collects, per sender, the frames in which its event was present.
    void Record(std::map<int, std::set<int>>& seen)
    {
        for (const int e : _world->GetFilter<Include<SignalEvent>>()) {
            seen[EcsExtensions::GetComponent<SignalEvent>(e, _world.get()).Source].insert(_frame);
        }
    }

    std::unique_ptr<Engine::App::Application> _app;
    // Declared before the groups, because their initialisers use it.
    std::shared_ptr<Engine::Ecs::World> _world = Engine::Ecs::World::Create();
    SystemGroup _update{_world};
    SystemGroup _tutorial{_world};
    SystemGroup _late{_world};
    int _frame = 0;
    // The frame counter never reaches -1, so nothing is sent until a test sets a frame.
    int _sendFrame = -1;
    Source _source = FromUpdateGroup;
    std::map<int, std::set<int>> _seenByUpdate;
    std::map<int, std::set<int>> _seenByOtherGroups;
    Engine::Async::Task<> _continuation;
    int _resumedIn = 0;
};

TEST_F(EventTimingTest, EachSenderIsSeenByExactlyOneUpdateGroupRun)
{
    struct Case {
        const char* Name;
        Source From;
        int SeenIn; // frame, for a send in frame 3
    };
    // Input handlers and physics callbacks run ahead of the unpacking, so their events are seen in
    // frame 3. The other four send after it and have to wait for frame 4.
    const Case cases[] = {
        {"update-group system", FromUpdateGroup, 4},   {"trigger callback", FromTrigger, 3},
        {"input handler", FromInputHandler, 3},         {"tutorial group", FromTutorialGroup, 4},
        {"late update", FromLateUpdate, 4},             {"pump continuation", FromPumpContinuation, 4},
    };
    for (const Case& c : cases) {
        // The world and the loop carry over from case to case, so the counter and records start
        // afresh. The check for zero living entities ensures that no event leaks into the next
        // case.
        _frame = 0;
        _seenByUpdate.clear();
        _seenByOtherGroups.clear();
        _source = c.From;
        _sendFrame = 3;
        // Six frames go beyond the latest expected one, so a second sighting would add to the set
        // and fail the comparison.
        for (int i = 0; i < 6; ++i) {
            _app->Step();
        }
        EXPECT_EQ(_seenByUpdate[c.From], (std::set<int>{c.SeenIn})) << c.Name;
        EXPECT_TRUE(_seenByOtherGroups.empty()) << c.Name << ": the tutorial and late groups never see an event";
        EXPECT_EQ(_world->GetAliveEntitiesCount(), 0) << c.Name;
    }
    // The pump case is the only one that starts the coroutine, so its result can be checked after
    // the loop.
    EXPECT_EQ(_resumedIn, 3) << "the continuation yielded in frame 2";
    EXPECT_TRUE(_continuation.IsCompletedSuccessfully());
}

} // namespace
} // namespace Orv::Ecs
