// Checks are forced on here, so the release test run exercises them too.
#define ORV_ASSERTIONS 1
#include "engine/core/Assert.h"

#include <gtest/gtest.h>

namespace {

int Evaluations = 0;

bool Holds(bool value)
{
    ++Evaluations;
    return value;
}

TEST(AssertDeathTest, ABrokenContractStopsWithItsMessageConditionAndPlace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ORV_ASSERT(Holds(false), "the entity must be alive"),
                 "AssertTest\\.cpp:[0-9]+: contract broken: the entity must be alive \\(Holds\\(false\\)\\)");
}

TEST(AssertTest, AKeptContractEvaluatesItsConditionOnceAndGoesOn)
{
    Evaluations = 0;
    ORV_ASSERT(Holds(true), "never shown");
    EXPECT_EQ(Evaluations, 1);
}

} // namespace
