#include "engine/core/MathUtil.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace Engine::Core;

TEST(MathUtilTest, EulerAppliesZThenXThenY)
{
    struct Case {
        glm::vec3 euler;
        glm::vec3 input;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, MathUtil::Forward, MathUtil::Right},           // yaw right turns forward to the right
        {{90, 0, 0}, MathUtil::Forward, -MathUtil::Up},             // pitch down
        {{0, 0, 90}, MathUtil::Right, MathUtil::Up},                // roll: right goes up
        {{90, 90, 0}, MathUtil::Up, MathUtil::Right},               // X first (up -> forward), then Y
        {{0, 90, 90}, MathUtil::Right, MathUtil::Up},               // Z first (right -> up), Y keeps up
    };
    for (const auto& c : cases) {
        const glm::vec3 actual = MathUtil::Euler(c.euler) * c.input;
        EXPECT_TRUE(MathUtil::Approximately(actual, c.expected))
            << c.euler.x << "," << c.euler.y << "," << c.euler.z << " -> " << actual.x << "," << actual.y << ","
            << actual.z;
    }
}

TEST(MathUtilTest, EulerAnglesRoundTrip)
{
    const glm::vec3 angles[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 350}, {300, 120, 15}};
    for (const auto& a : angles) {
        const glm::vec3 back = MathUtil::EulerAngles(MathUtil::Euler(a));
        EXPECT_TRUE(MathUtil::Approximately(back, a, 1e-2f)) << back.x << "," << back.y << "," << back.z;
    }
}

TEST(MathUtilTest, EulerAnglesOfSomeAxesAreThoseOfAllToTheBit)
{
    // Plain turns, both gimbal locks (tilt of +-90, where the whole turn folds into y), a zero and an
    // unnormalized quaternion; every mask must give each angle it names exactly as the full answer has it.
    std::vector<glm::quat> rotations;
    for (const glm::vec3 euler : {glm::vec3{10, 20, 30}, glm::vec3{0, 270, 0}, glm::vec3{45, 0, 350}, glm::vec3{300, 120, 15},
                                  glm::vec3{90, 30, 40}, glm::vec3{-90, 200, 10}, glm::vec3{89.99f, 5, 5}}) {
        rotations.push_back(MathUtil::Euler(euler));
    }
    rotations.push_back(glm::quat{0.0f, 0.0f, 0.0f, 0.0f});
    rotations.push_back(glm::quat{2.0f, -0.5f, 1.0f, 0.25f});
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; };
    for (const glm::quat& rotation : rotations) {
        const glm::vec3 all = MathUtil::EulerAngles(rotation);
        for (unsigned axes = 1; axes < 8; ++axes) {
            const glm::vec3 some = MathUtil::EulerAngles(rotation, axes);
            for (int k = 0; k < 3; ++k) {
                if ((axes & (1u << k)) != 0) {
                    EXPECT_TRUE(same(some[k], all[k])) << "axes " << axes << ", angle " << k << ": " << some[k] << " vs " << all[k];
                }
            }
        }
    }
}

TEST(MathUtilTest, LookRotationFacesForwardWithUpKept)
{
    const glm::quat q = MathUtil::LookRotation({1, 0, 0});
    EXPECT_TRUE(MathUtil::Approximately(q * MathUtil::Forward, {1, 0, 0}));
    EXPECT_TRUE(MathUtil::Approximately(q * MathUtil::Up, {0, 1, 0}));
    EXPECT_TRUE(MathUtil::Approximately(q * MathUtil::Right, {0, 0, -1}));
    // A zero direction gives identity; straight up still gives a valid rotation.
    EXPECT_EQ(MathUtil::LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(MathUtil::Approximately(MathUtil::LookRotation({0, 1, 0}) * MathUtil::Forward, {0, 1, 0}));
}

TEST(MathUtilTest, LookRotationFlatIsLookRotationOfALevelDirection)
{
    // Headings all round (both sides of the half turn, where one form of the turn cancels), the axes, a hair
    // off straight back, and lengths from tiny to large.
    std::vector<glm::vec3> directions{{0, 0, 1},        {0, 0, -1},   {1, 0, 0},       {-1, 0, 0},
                                      {1e-9f, 0, -1},   {-1e-9f, 0, -1}, {1e-4f, 0, -1}, {-1e-4f, 0, -1},
                                      {-0.0f, 0, -1},   {3, 0, -1e-8f}, {-3, 0, 1e-8f}};
    for (const float length : {2e-6f, 0.01f, 1.0f, 750.0f}) {
        for (int step = 0; step < 973; ++step) {
            const float angle = static_cast<float>(step) * 0.00646f;
            directions.push_back(glm::vec3{std::sin(angle), 0.0f, std::cos(angle)} * length);
        }
    }
    for (const auto& d : directions) {
        const glm::quat expected = MathUtil::LookRotation(d);
        const glm::quat actual = MathUtil::LookRotationFlat(d);
        for (int i = 0; i < 4; ++i) {
            ASSERT_NEAR(actual[i], expected[i], 1e-6f) << d.x << "," << d.z << " component " << i;
        }
        EXPECT_EQ(actual.x, 0.0f);
        EXPECT_EQ(actual.z, 0.0f);
    }
    // Its height is ignored; a (nearly) zero ground part faces forward.
    EXPECT_EQ(MathUtil::LookRotationFlat({2, 5, 1}), MathUtil::LookRotationFlat({2, 0, 1}));
    EXPECT_EQ(MathUtil::LookRotationFlat({0, 0, 0}), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(MathUtil::LookRotationFlat({1e-7f, 3, 0}), glm::quat(1, 0, 0, 0));
}

TEST(MathUtilTest, MoveTowardsAndAngles)
{
    EXPECT_FLOAT_EQ(MathUtil::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(MathUtil::MoveTowards(0.0f, -2.0f, 3.0f), -2.0f);
    EXPECT_TRUE(MathUtil::Approximately(MathUtil::MoveTowards(glm::vec3{0}, {3, 4, 0}, 2.5f), {1.5f, 2.0f, 0}));
    EXPECT_TRUE(MathUtil::Approximately(MathUtil::MoveTowards(glm::vec3{0}, {3, 4, 0}, 9.0f), {3, 4, 0}));
    EXPECT_FLOAT_EQ(MathUtil::Angle({1, 0, 0}, {0, 0, 1}), 90.0f);
    EXPECT_FLOAT_EQ(MathUtil::Angle({1, 0, 0}, {-1, 0, 0}), 180.0f);
    EXPECT_FLOAT_EQ(MathUtil::Angle({0, 0, 0}, {1, 0, 0}), 0.0f);
    EXPECT_FLOAT_EQ(MathUtil::SignedAngle(MathUtil::Forward, MathUtil::Right, MathUtil::Up), 90.0f);
    EXPECT_FLOAT_EQ(MathUtil::SignedAngle(MathUtil::Right, MathUtil::Forward, MathUtil::Up), -90.0f);
    EXPECT_FLOAT_EQ(MathUtil::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_TRUE(MathUtil::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(MathUtil::Approximately(1.0f, 1.001f));
}

} // namespace
