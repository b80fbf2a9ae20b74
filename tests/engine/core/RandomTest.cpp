/*
 * Checks the random generator by drawing many numbers from fixed seeds, so a run gives the same
 * result each time. Ranges are asserted on every draw, spread only loosely over the whole run.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>

namespace {

using Engine::Core::Random;

TEST(RandomTest, SameSeedRepeatsAndDrawsStayInRange)
{
    Random a(42);
    Random b(42);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(a.NextUInt(), b.NextUInt());
    }
    Random r(7);
    int seen[5] = {};
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const int n = r.Below(5);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 5);
        ++seen[n];
        ASSERT_LE(glm::length(r.InsideUnitCircle()), 1.0f);
        ASSERT_LE(glm::length(r.InsideUnitSphere()), 1.0f);
    }
    for (int count : seen) {
        // 20000 draws over 5 values average 4000 each, which leaves room for chance.
        EXPECT_GT(count, 3500);  // roughly uniform
    }
    // An empty range gives its lower end.
    EXPECT_EQ(r.Below(0), 0);
    EXPECT_EQ(r.Range(3, 3), 3);
}

TEST(RandomTest, FractionIsHalfOpenSoAChanceOfOneAlwaysHolds)
{
    Random r(11);
    // Both start at the opposite end, so only actual draws can bring them to their limits.
    float smallest = 1.0f;
    float largest = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float v = r.Fraction();
        ASSERT_GE(v, 0.0f);
        // Strictly below 1, where Value above may reach it.
        ASSERT_LT(v, 1.0f);
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
    }
    EXPECT_LT(smallest, 0.001f);
    EXPECT_GT(largest, 0.999f);
}

} // namespace
