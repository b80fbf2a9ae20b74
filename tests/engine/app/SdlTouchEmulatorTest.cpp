/*
 * Checks how mouse input becomes touches: the left button acts as one finger, a right drag as two
 * fingers mirrored about the view's centre, and the wheel as a brief pinch. Input calls gather
 * what happened, and EndFrame turns it into the touch list that the tests read, so a change is
 * checked after the EndFrame that follows it. An ended touch stays listed for one frame and is
 * gone in the next.
 */
#include "engine/app/SdlTouchEmulator.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine::App;

TEST(SdlTouchEmulatorTest, LeftButtonIsThePrimaryTouch)
{
    SdlTouchEmulator touches;
    touches.SetViewSize({800, 600});
    touches.MouseMoved({10, 10});
    touches.EndFrame();
    EXPECT_EQ(touches.TouchCount(), 0);

    touches.LeftButton(true, {100, 100});
    touches.EndFrame();
    ASSERT_EQ(touches.TouchCount(), 1);
    EXPECT_EQ(touches.Touch(0).Phase, EmulatedTouchPhase::Began);
    EXPECT_EQ(touches.Touch(0).Position, glm::vec2(100, 100));

    touches.MouseMoved({130, 90});
    // The delta is measured from the last frame's position: (130 - 100, 90 - 100) = (30, -10).
    touches.EndFrame();
    EXPECT_EQ(touches.Touch(0).Phase, EmulatedTouchPhase::Moved);
    EXPECT_EQ(touches.Touch(0).Delta, glm::vec2(30, -10));
    touches.EndFrame();
    EXPECT_EQ(touches.Touch(0).Phase, EmulatedTouchPhase::Stationary);

    touches.LeftButton(false, {131, 90});
    touches.EndFrame();
    ASSERT_EQ(touches.TouchCount(), 1);
    EXPECT_EQ(touches.Touch(0).Phase, EmulatedTouchPhase::Ended);
    touches.EndFrame();
    EXPECT_EQ(touches.TouchCount(), 0);

    // A click inside one frame still begins, and ends in the next.
    touches.LeftButton(true, {5, 5});
    touches.LeftButton(false, {5, 5});
    // The release is held back a frame, so code that looks at touches once per frame sees both the
    // start and the end.
    touches.EndFrame();
    ASSERT_EQ(touches.TouchCount(), 1);
    EXPECT_EQ(touches.Touch(0).Phase, EmulatedTouchPhase::Began);
    touches.EndFrame();
    EXPECT_EQ(touches.Touch(0).Phase, EmulatedTouchPhase::Ended);
}

TEST(SdlTouchEmulatorTest, RightDragIsASecondFingerMirroredAboutTheCentre)
{
    SdlTouchEmulator touches;
    touches.SetViewSize({800, 600});
    touches.RightButton(true, {500, 300});
    touches.EndFrame();
    ASSERT_EQ(touches.TouchCount(), 2);
    // The centre of an 800 by 600 view is (400, 300), so a pointer at x = 500 puts the other
    // finger at 800 - 500 = 300.
    EXPECT_EQ(touches.Touch(0).Position, glm::vec2(300, 300));
    EXPECT_EQ(touches.Touch(1).Position, glm::vec2(500, 300));

    // Dragging away from the centre spreads both fingers: a pinch out about the centre.
    touches.MouseMoved({600, 300});
    touches.EndFrame();
    EXPECT_EQ(touches.Touch(0).Position, glm::vec2(200, 300));
    EXPECT_EQ(touches.Touch(0).Delta, glm::vec2(-100, 0));
    EXPECT_EQ(touches.Touch(1).Phase, EmulatedTouchPhase::Moved);

    // The left button does not take over a running gesture.
    touches.LeftButton(true, {10, 10});
    touches.EndFrame();
    EXPECT_EQ(touches.TouchCount(), 2);
    touches.RightButton(false, {600, 300});
    touches.EndFrame();
    EXPECT_EQ(touches.Touch(0).Phase, EmulatedTouchPhase::Ended);
    EXPECT_EQ(touches.Touch(1).Phase, EmulatedTouchPhase::Ended);
}

TEST(SdlTouchEmulatorTest, WheelPlaysAShortPinchThatEndsByItself)
{
    SdlTouchEmulator touches;
    touches.SetViewSize({800, 600});
    touches.Wheel(1.0f, {400, 300});
    touches.EndFrame();
    ASSERT_EQ(touches.TouchCount(), 2);
    const float start = touches.Touch(1).Position.x - touches.Touch(0).Position.x;
    // The fingers sit on opposite sides of the pointer, hence twice the radius; one notch up
    // widens it by one step factor.
    EXPECT_NEAR(start, 2.0f * SdlTouchEmulator::WheelPinchRadius * SdlTouchEmulator::WheelStepFactor, 1e-3f);

    touches.Wheel(-2.0f, {400, 300});
    // A notch during a running pinch moves the same fingers, so the phase is Moved and not Began.
    touches.EndFrame();
    const float pinched = touches.Touch(1).Position.x - touches.Touch(0).Position.x;
    EXPECT_LT(pinched, start);
    EXPECT_EQ(touches.Touch(0).Phase, EmulatedTouchPhase::Moved);

    int frames = 0;
    // Counts the frames without a notch until the pinch lets go; the cap of 100 bounds the loop if
    // it does not.
    while (touches.TouchCount() > 0 && touches.Touch(0).Phase != EmulatedTouchPhase::Ended && frames < 100) {
        touches.EndFrame();
        ++frames;
    }
    EXPECT_EQ(frames, SdlTouchEmulator::WheelIdleFrames);
    touches.EndFrame();
    EXPECT_EQ(touches.TouchCount(), 0);
}

} // namespace
