/*
 * Tests what counts time in the update group: delays, lifetimes and cooldowns, and the pause that
 * holds them. The tests set a remaining time, run frames of known length and check what is left.
 * Delays and cooldowns end on reaching zero, while a lifetime has to fall below it. Ordinary
 * timers count scaled time and stop in a pause; those with an IndependentTimeComponent count
 * unscaled time and go on. Events sent when a timer ends are seen one frame later.
 */
#include "UpdateGroupFixture.h"

#include "ecs/WorldExtension.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/OnDeathEvent.h"
#include "ecs/shared/PositionComponent.h"
#include "ecs/time/IndependentTimeComponent.h"
#include "ecs/time/PauseEvent.h"
#include "ecs/time/ReloadedEvent.h"
#include "ecs/time/ReloadingViewComponent.h"
#include "ecs/time/UnPauseEvent.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/scene/GameObject.h"

#include <string>
#include <vector>

namespace Orv::Ecs {
namespace {

using Engine::Ecs::Include;

// Gives an entity something to live on once its timer components are removed.
struct Body {};

// Logs the calls it receives as text, so a test can compare their values and order at once. It
// keeps a reference to the list, which must outlive the view.
class RecordingView final : public ReloadingView {
public:
    explicit RecordingView(std::vector<std::string>& calls) : Calls(calls) {}
    void SetProgress(float total, float remain) override
    {
        // std::to_string writes six decimals, hence "0.500000" in the expected texts.
        Calls.push_back("progress " + std::to_string(total) + " " + std::to_string(remain));
    }
    void SetReloadingActive(bool value) override { Calls.push_back(value ? "active" : "inactive"); }
    std::vector<std::string>& Calls;
};

class TimeSystemsTest : public Testing::UpdateGroupFixture {
protected:
    // Uses up one whole frame, because the request is an event and takes effect during a run. A
    // failed ASSERT leaves this helper but not the test that called it.
    void Pause()
    {
        EcsExtensions::SendEvent<PauseEvent>(_world);
        Frame();
        ASSERT_TRUE(Paused());
    }
};

TEST_F(TimeSystemsTest, ATimerEntityLivesExactlyWhileItsDelayRuns)
{
    // With steps of 0.1 s, the first timer has 0.05 s left after one frame and ends in the second.
    // The other has 0.05 s left after three and ends in the fourth.
    const auto first = WorldExtension::CreateDelayEntity(_world, 0.15f);
    const auto second = WorldExtension::CreateDelayEntity(_world, 0.35f);
    Frame(0.1);
    EXPECT_TRUE(first.IsAlive(_world));
    Frame(0.1);
    EXPECT_FALSE(first.IsAlive(_world));
    EXPECT_TRUE(second.IsAlive(_world));
    Frame(0.1);
    Frame(0.1);
    EXPECT_FALSE(second.IsAlive(_world));
}

// Reaching zero is the end of a delay, for either clock (eighths of a second add up exactly).
TEST_F(TimeSystemsTest, ADelayThatRunsOutExactlyEndsInThatFrame)
{
    const auto scaled = WorldExtension::CreateDelayEntity(_world, 0.25f);
    const int independent = _world->NewEntity();
    // The body keeps this entity alive, so the end of its delay shows as a missing component. The
    // scaled timer's entity dies with its delay.
    EcsExtensions::AddComponent<Body>(independent, _world);
    EcsExtensions::AddComponent<DelayComponent>(independent, _world).TimeLeft = 0.25f;
    EcsExtensions::AddComponent<IndependentTimeComponent>(independent, _world);
    Frame(0.125);
    EXPECT_TRUE(scaled.IsAlive(_world));
    EXPECT_TRUE(EcsExtensions::Has<DelayComponent>(independent, _world));
    Frame(0.125);
    EXPECT_FALSE(scaled.IsAlive(_world));
    EXPECT_FALSE(EcsExtensions::Has<DelayComponent>(independent, _world));
}

TEST_F(TimeSystemsTest, ExpiredDelaysEndInTheNextRunEvenWhilePausedWhenIndependent)
{
    Pause();
    const int ordinary = _world->NewEntity();
    EcsExtensions::AddComponent<Body>(ordinary, _world);
    // Already at zero, yet a paused ordinary delay is not even checked for its end, so it must
    // stay as it is.
    EcsExtensions::AddComponent<DelayComponent>(ordinary, _world).TimeLeft = 0.0f;
    const int independent = _world->NewEntity();
    EcsExtensions::AddComponent<Body>(independent, _world);
    EcsExtensions::AddComponent<DelayComponent>(independent, _world).TimeLeft = -1.0f;
    EcsExtensions::AddComponent<IndependentTimeComponent>(independent, _world);

    Frame();
    EXPECT_TRUE(EcsExtensions::Has<DelayComponent>(ordinary, _world));
    EXPECT_EQ(EcsExtensions::GetComponent<DelayComponent>(ordinary, _world).TimeLeft, 0.0f);
    // The marker for independent time goes together with the delay it belongs to, and the entity
    // lives on thanks to its body.
    EXPECT_FALSE(EcsExtensions::Has<DelayComponent>(independent, _world));
    EXPECT_FALSE(EcsExtensions::Has<IndependentTimeComponent>(independent, _world));
    EXPECT_TRUE(_world->IsEntityAlive(independent));
}

TEST_F(TimeSystemsTest, PauseHoldsOrdinaryDelaysWhileAnIndependentOneCountsUnscaledTime)
{
    const int held = _world->NewEntity();
    EcsExtensions::AddComponent<DelayComponent>(held, _world).TimeLeft = 0.3f;
    const int counting = _world->NewEntity();
    EcsExtensions::AddComponent<DelayComponent>(counting, _world).TimeLeft = 0.3f;
    EcsExtensions::AddComponent<IndependentTimeComponent>(counting, _world);
    // The flag is made in the end section, before the delay system: the held delay stops already in
    // this frame, the independent one counts its 0.1 s.
    Pause();

    std::vector<float> heldLeft;
    for (int i = 0; i < 3; ++i) {
        // Read before the frame runs: the first value shows the delay after the pausing frame, the
        // third after two more paused frames.
        heldLeft.push_back(EcsExtensions::GetComponent<DelayComponent>(held, _world).TimeLeft);
        Frame(0.1);
    }
    EXPECT_FLOAT_EQ(heldLeft[0], 0.3f);
    EXPECT_FLOAT_EQ(heldLeft[2], 0.3f);
    EXPECT_FALSE(_world->IsEntityAlive(counting)) << "0.3 s of unscaled time ran out during the pause";
    EXPECT_TRUE(_world->IsEntityAlive(held));
}

TEST_F(TimeSystemsTest, OrdinaryDelaysCountScaledTimeAndIndependentOnesUnscaled)
{
    Engine::Core::Time::SetTimeScale(0.5f);
    const int scaled = _world->NewEntity();
    // At half speed the frame of 0.1 s takes 0.05 s from this delay and leaves 0.05 s, while the
    // independent one loses the full 0.1 s and ends.
    EcsExtensions::AddComponent<DelayComponent>(scaled, _world).TimeLeft = 0.1f;
    const int unscaled = _world->NewEntity();
    EcsExtensions::AddComponent<DelayComponent>(unscaled, _world).TimeLeft = 0.1f;
    EcsExtensions::AddComponent<IndependentTimeComponent>(unscaled, _world);
    Frame(0.1);
    // The time scale is global state, so it is put back before the checks and cannot slow down
    // later tests.
    Engine::Core::Time::SetTimeScale(1.0f);
    EXPECT_FLOAT_EQ(EcsExtensions::GetComponent<DelayComponent>(scaled, _world).TimeLeft, 0.05f);
    EXPECT_FALSE(_world->IsEntityAlive(unscaled));
}

TEST_F(TimeSystemsTest, ALifetimeLandingOnZeroSurvivesItsFrameAndDiesOnce)
{
    const int e = _world->NewEntity();
    EcsExtensions::AddComponent<PositionComponent>(e, _world).Position = {1.0f, 2.0f, 3.0f};
    EcsExtensions::AddComponent<LifetimeComponent>(e, _world).TimeLeft = 0.25f;
    _world->GetFilter<Include<OnDeathEvent>>();
    int deaths = 0;
    glm::vec3 where{0.0f};
    // Starts with a value other than the expected None, so the final check proves that it was read
    // from the event.
    Owner killer = Owner::Enemy;
    Early = [&] {
        for (const int dead : _world->GetFilter<Include<OnDeathEvent>>()) {
            ++deaths;
            where = EcsExtensions::GetComponent<OnDeathEvent>(dead, _world).LastPosition;
            killer = EcsExtensions::GetComponent<OnDeathEvent>(dead, _world).KillOwner;
        }
    };
    Frame(0.125); // 0.125 left
    Frame(0.125); // exactly 0: lives on
    EXPECT_FALSE(EcsExtensions::Has<DeadComponent>(e, _world));
    Frame(0.125); // below zero: dead now, event seen next frame
    EXPECT_TRUE(EcsExtensions::Has<DeadComponent>(e, _world));
    EXPECT_EQ(deaths, 0);
    Frame(0.125);
    // The event is seen in the frame before this one. The extra frame shows that the dead entity
    // does not send a second one.
    Frame(0.125);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(where, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(killer, Owner::None);
    // The expired lifetime stays on the entity, so it is the DeadComponent that has to keep it
    // from being counted again.
    EXPECT_TRUE(EcsExtensions::Has<LifetimeComponent>(e, _world));
}

// A pause holds a lifetime: it neither counts down nor ends while paused, and goes on from where it
// stood once the pause is over.
TEST_F(TimeSystemsTest, ALifetimeIsHeldWhilePaused)
{
    const int e = _world->NewEntity();
    EcsExtensions::AddComponent<LifetimeComponent>(e, _world).TimeLeft = 0.25f;
    Pause();
    // Read after the pausing frame, so the test does not depend on whether that frame still took
    // time off.
    const float before = EcsExtensions::GetComponent<LifetimeComponent>(e, _world).TimeLeft;
    // Five frames of 0.1 s are twice the original 0.25 s, so a lifetime that went on counting
    // would certainly have run out.
    for (int i = 0; i < 5; ++i) {
        Frame(0.1);
    }
    EXPECT_EQ(EcsExtensions::GetComponent<LifetimeComponent>(e, _world).TimeLeft, before);
    EXPECT_FALSE(EcsExtensions::Has<DeadComponent>(e, _world));
    EcsExtensions::SendEvent<UnPauseEvent>(_world);
    Frame(0.1);
    ASSERT_FALSE(Paused());
    // The frame that ends the pause already counts: exactly one step of 0.1 s is gone.
    EXPECT_FLOAT_EQ(EcsExtensions::GetComponent<LifetimeComponent>(e, _world).TimeLeft, before - 0.1f);
    EXPECT_FALSE(EcsExtensions::Has<DeadComponent>(e, _world));
}

TEST_F(TimeSystemsTest, AnEntityAlreadyDeadIsNotCounted)
{
    const int e = _world->NewEntity();
    EcsExtensions::AddComponent<DeadComponent>(e, _world);
    EcsExtensions::AddComponent<LifetimeComponent>(e, _world).TimeLeft = 0.05f;
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(EcsExtensions::GetComponent<LifetimeComponent>(e, _world).TimeLeft, 0.05f);
    // No carrier is waiting, so no second death event was sent for the dead entity either.
    EXPECT_EQ(Count<PackedEventComponent>(), 0);
}

TEST_F(TimeSystemsTest, ACooldownEndsOnZeroAndUpdatesItsViewOnlyWhileRunning)
{
    // The view sits on a scene object, which needs a running application; the step further down
    // also completes the view's destruction.
    Engine::App::Application app(std::make_unique<Engine::App::HeadlessBackend>());
    std::vector<std::string> calls;
    auto& view = Engine::Scene::GameObject::Create("Cooldown").AddComponent<RecordingView>(calls);
    const int e = _world->NewEntity();
    // The first number is the total and the second the time remaining. After 0.25 s the view is
    // told 0.5 and 0.25.
    EcsExtensions::AddComponent<ReloadingComponent>(e, _world) = ReloadingComponent{0.5f, 0.5f};
    EcsExtensions::AddComponent<ReloadingViewComponent>(e, _world).View = &view;
    _world->GetFilter<Include<ReloadedEvent>>();
    bool reloaded = false;
    // The event is there for a single run, so the flag has to stay set once it has been seen.
    Early = [&] { reloaded = reloaded || EcsExtensions::Has<ReloadedEvent>(e, _world); };

    Frame(0.25);
    EXPECT_EQ(calls, (std::vector<std::string>{"progress 0.500000 0.250000", "active"}));
    Pause(); // paused in the end section of this frame: the cooldown neither runs nor shows
    calls.clear();
    Frame(0.25);
    EXPECT_TRUE(calls.empty());
    EcsExtensions::SendEvent<UnPauseEvent>(_world);
    Frame(0.25);
    // The pause took nothing off: the 0.25 s left before it are used up by this one frame, which
    // gives 0 and switches the view off.
    EXPECT_EQ(calls, (std::vector<std::string>{"progress 0.500000 0.000000", "inactive"}));
    EXPECT_FALSE(EcsExtensions::Has<ReloadingComponent>(e, _world));
    // The component is gone in the frame in which the cooldown ends, but the event is still on its
    // way and arrives in the next frame.
    EXPECT_FALSE(reloaded);
    Frame(0.25);
    EXPECT_TRUE(reloaded);
    EXPECT_TRUE(_world->IsEntityAlive(e));

    // A destroyed view is no longer called.
    EcsExtensions::GetComponent<ReloadingViewComponent>(e, _world).Dispose();
    // The step carries out the disposal, after which the component's handle to the view tests as
    // false.
    app.Step();
    EXPECT_FALSE(EcsExtensions::GetComponent<ReloadingViewComponent>(e, _world).View);
    calls.clear();
    // A running cooldown that ends within the next frame would have called a living view, so the
    // empty list shows that the lost one is skipped.
    EcsExtensions::AddComponent<ReloadingComponent>(e, _world) = ReloadingComponent{0.5f, 0.1f};
    Frame(0.25);
    EXPECT_TRUE(calls.empty());
}

TEST_F(TimeSystemsTest, PauseRequestsDoNotNest)
{
    struct Case {
        const char* Name;
        bool StartPaused;
        int Pauses;
        int Unpauses;
        bool PausedAfter;
    };
    // The same pair of requests gives different results in the first two rows: it leaves the state
    // as it was, running or paused. The last row shows that a single unpause is enough to resume.
    const Case cases[] = {
        {"pause and unpause in one frame while running", false, 1, 1, false},
        {"pause and unpause in one frame while paused", true, 1, 1, true},
        {"two pauses while running, unpause skipped", false, 2, 1, true},
        {"unpause while running", false, 0, 1, false},
        {"one unpause ends a pause", true, 0, 1, false},
    };
    for (const Case& c : cases) {
        // Clears the flag left by the previous case. First() is negative when there is none. The
        // id is copied into a vector, so the removal does not change a filter that is being
        // iterated.
        for (const int flag : std::vector<int>{_world->GetFilter<Include<PauseComponent>>().First()}) {
            if (flag >= 0) {
                EcsExtensions::RemoveComponent<PauseComponent>(flag, _world);
            }
        }
        if (c.StartPaused) {
            // Sets the starting state directly, so the frame below handles nothing but the
            // requests of this case.
            EcsExtensions::CreateEntityWith<PauseComponent>(_world);
        }
        for (int i = 0; i < c.Pauses; ++i) {
            EcsExtensions::SendEvent<PauseEvent>(_world);
        }
        for (int i = 0; i < c.Unpauses; ++i) {
            EcsExtensions::SendEvent<UnPauseEvent>(_world);
        }
        Frame();
        EXPECT_EQ(Paused(), c.PausedAfter) << c.Name;
        // Two pause requests must not create two flags; otherwise one unpause, or the single
        // removal above, would not end the pause.
        EXPECT_LE(Count<PauseComponent>(), 1) << c.Name;
    }
}

} // namespace
} // namespace Orv::Ecs
