/*
 * Drives a joystick stick directly with pointer movements, with no canvas or hero around it. Two
 * listeners record what the stick reports, and the tests compare the latest input with the
 * expected share of the range, once with the circular limit and once with separate limits for each
 * axis.
 */
#include "hero/JoystickStick.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/PointerEventData.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <vector>

namespace {

using Orv::Hero::JoystickStick;

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Scene::SceneManager::Reset();
        stick = &Engine::Scene::GameObject::Create("Stick").AddComponent<JoystickStick>();
        // Attached before the first drag, so that inputs holds every report in order and back() is
        // the latest.
        stick->OnJoystickInput.AddListener([this](glm::vec2 input) { inputs.push_back(input); });
        stick->OnJoystickInputFinish.AddListener([this] { ++finishes; });
        stick->BakeOffsets();
    }
    void TearDown() override { Engine::Scene::SceneManager::Reset(); }

    JoystickStick* stick = nullptr;
    std::vector<glm::vec2> inputs;
    int finishes = 0;
};

TEST_F(JoystickTest, ADragPastTheRangeStaysOnTheRimAndAReleaseGivesZeroBeforeItsFinish)
{
    // 1080 pixels high: a range of 108 units, the knob moving twice the pointer's movement.
    EXPECT_FLOAT_EQ(stick->maxOffsetPercent * 1080.0f, 108.0f);
    // 27 doubled is 54, half of 108.
    stick->HandleDrag({27.0f, 0.0f});
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_NEAR(inputs.back().x, 0.5f, 1e-5f);
    EXPECT_NEAR(stick->MaxOffset(), 108.0f, 1e-4f);

    // Far past the range on both axes: the input is cut to length 1, about 0.707 on each axis,
    // although x had a head start from the first drag.
    stick->HandleDrag({300.0f, 300.0f});
    EXPECT_NEAR(glm::length(inputs.back()), 1.0f, 1e-4f);
    EXPECT_NEAR(inputs.back().x, inputs.back().y, 1e-4f);

    Engine::Ui::PointerEventData release;
    stick->OnEndDrag(release);
    EXPECT_EQ(inputs.back(), glm::vec2(0.0f));
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(stick->GetGameObject().GetTransform().LocalPosition(), glm::vec3(0.0f));
}

TEST_F(JoystickTest, WithoutTheCircleEachAxisSaturatesOnItsOwn)
{
    stick->_clampInCircle = false;
    stick->HandleDrag({300.0f, 300.0f});
    EXPECT_EQ(inputs.back(), glm::vec2(1.0f, 1.0f));
    // Movements add up: 2000 units to the left cross the whole range to -1, while y, not moved,
    // stays at 1.
    stick->HandleDrag({-1000.0f, 0.0f});
    EXPECT_EQ(inputs.back(), glm::vec2(-1.0f, 1.0f));
}

} // namespace
