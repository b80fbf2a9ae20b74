/*
 * Feeds pointer events into the static input state and checks what a frame sees after Update.
 * Events between two updates are gathered: Update turns them into the down, held and up answers
 * and into a list of touches with phase and movement. Down and up hold for one update, which is
 * why the tests step with care. The last tests read the touches through the pointer source and
 * drive the updates from the application's frame loop.
 */
#include "engine/input/Input.h"
#include "engine/input/InputPointerSource.h"

#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"

#include <gtest/gtest.h>

using namespace Engine::Input;

class InputTest : public ::testing::Test {
protected:
    // The input state is static and outlives a test, so it is cleared on both sides to keep
    // presses from leaking in or out.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, PrimaryPointerDownHeldUp)
{
    // Hovering moves the pointer without pressing it.
    Input::Hover({5, 5});
    Input::Update();
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(5, 5));

    Input::PointerDown(0, {10, 20});
    Input::Update();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_FALSE(Input::GetPointerUp());
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(10, 20));

    Input::PointerMove(0, {30, 20});
    Input::Update();
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(30, 20));

    Input::PointerUp(0, {31, 21});
    Input::Update();
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
    // The next update ends the up answer and removes the lifted touch from the list.
    Input::Update();
    EXPECT_FALSE(Input::GetPointerUp());
    EXPECT_EQ(Input::TouchCount(), 0);

    // A tap inside one frame is both down and up in that frame.
    Input::PointerDown(0, {1, 1});
    Input::PointerUp(0, {1, 1});
    Input::Update();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
}

TEST_F(InputTest, TwoTouchesWithTheirMovement)
{
    // Finger 3 comes first, so it takes index 0 and is the primary pointer; finger 7 takes index
    // 1.
    Input::PointerDown(3, {100, 100});
    Input::PointerDown(7, {200, 100});
    Input::Update();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).FingerId, 7);

    Input::PointerMove(3, {90, 100});
    Input::PointerMove(7, {220, 110});
    Input::Update();
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Moved);
    // Movement is the new position minus the one at the last update: 90 - 100 = -10.
    EXPECT_EQ(Input::GetTouch(0).DeltaPosition, glm::vec2(-10, 0));
    EXPECT_EQ(Input::GetTouch(1).DeltaPosition, glm::vec2(20, 10));

    Input::Update();
    EXPECT_EQ(Input::GetTouch(1).Phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).DeltaPosition, glm::vec2(0, 0));

    // The first finger lifts: the second stays, and does not become the primary pointer mid-press.
    Input::PointerUp(3, {90, 100});
    Input::Update();
    EXPECT_TRUE(Input::GetPointerUp());
    // A lifted touch stays listed as Ended for one update. After that finger 7 moves from index 1
    // to 0, so an index does not identify a finger; FingerId does.
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Ended);
    Input::Update();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).FingerId, 7);
    EXPECT_FALSE(Input::GetPointer());

    InputPointerSource source;
    std::vector<Engine::Ui::PointerState> pointers;
    source.Read(pointers);
    ASSERT_EQ(pointers.size(), 1u);
    EXPECT_EQ(pointers[0].Id, 7);
    EXPECT_TRUE(pointers[0].Down);
}

TEST_F(InputTest, InstalledTwiceItStillUpdatesOncePerFrame)
{
    Engine::App::Application app(std::make_unique<Engine::App::HeadlessBackend>());
    Input::Install(app.Loop());  // the application installed it already
    Input::PointerDown(0, {4, 4});
    // If a frame ran Update twice, the second run would already have ended the down answer before
    // it is read here.
    app.Step();
    EXPECT_TRUE(Input::GetPointerDown());
    app.Step();
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
}
