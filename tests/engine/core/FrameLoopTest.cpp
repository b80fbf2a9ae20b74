/*
 * Steps an Application on a HeadlessBackend that reports the same elapsed time each frame, so
 * phase order, fixed step counts and clock values can be checked exactly.
 */
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Engine::App;
using namespace Engine::Core;
using Engine::Core::Time;

TEST(FrameLoopTest, PhasesRunInFrameOrderAndFixedStepsFollowScaledTime)
{
    Application app(std::make_unique<HeadlessBackend>(0.05));
    std::vector<std::string> order;
    auto& loop = app.Loop();
    // Added out of frame order on purpose, so the recorded order can only come from the phases.
    loop.Add(FramePhase::LateUpdate, [&] { order.push_back("late"); });
    loop.Add(FramePhase::Update, [&] { order.push_back("update"); });
    loop.Add(FramePhase::FixedUpdate, [&] { order.push_back("fixed"); });
    loop.Add(FramePhase::PhysicsStep, [&] { order.push_back("physics"); });
    loop.Add(FramePhase::Input, [&] { order.push_back("input"); });
    loop.Add(FramePhase::EndOfFrame, [&] { order.push_back("end"); });

    app.Step();  // 0.05 s owes two fixed steps
    // FixedUpdate and PhysicsStep run as a pair for each step. With steps of 0.02 s, two fit into
    // 0.05 and 0.01 is carried over.
    EXPECT_EQ(order, (std::vector<std::string>{"input", "fixed", "physics", "fixed", "physics", "update", "late",
                                                "end"}));
    EXPECT_EQ(Time::FrameCount(), 1);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);

    order.clear();
    app.Step();  // carried 0.01 + 0.05 = 0.06: three steps
    EXPECT_EQ(loop.LastFixedSteps(), 3);

    Time::SetTimeScale(0.0f);
    app.Step();
    EXPECT_EQ(loop.LastFixedSteps(), 0);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.05f);
}

TEST(FrameLoopTest, DeltaIsCappedAndCallbacksAddedDuringAFrameStartNextFrame)
{
    Application app(std::make_unique<HeadlessBackend>(2.0));
    int late = 0;
    FrameLoop::Handle self = 0;
    // The callback captures self by reference and reads it during Step, after this assignment is
    // done.
    self = app.Loop().Add(FramePhase::Update, [&] {
        app.Loop().Add(FramePhase::Update, [&] { ++late; });
        app.Loop().Remove(self);
    });
    app.Step();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::MaximumDeltaTime);
    // The cap applies to the delta only; real time keeps the full 2 seconds.
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 2.0);
    EXPECT_EQ(late, 0);
    app.Step();
    EXPECT_EQ(late, 1);
    EXPECT_EQ(app.Run(3), 0);
    // One call from the second frame and three from Run. The adding callback removed itself, so
    // only one counter was ever registered.
    EXPECT_EQ(late, 4);
}

} // namespace
