/*
 * Checks how service keys are validated by shape and read from the build settings. A key that is
 * absent or malformed ends up empty with a warning, and an unreadable settings file gives an error
 * in the log and empty keys instead of an exception.
 */
#include "engine/services/ServiceKeys.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace Engine::Services {
namespace {

TEST(ServiceKeysTest, ApplicationKeyMustBeLowerCaseGuid)
{
    struct Case {
        const char* Key;
        bool Valid;
    };
    // The valid key has groups of 8, 4, 4, 4 and 12 digits. Each wrong one that is not empty
    // differs from it in a single way, so a failure points at one rule.
    const Case cases[] = {
        {"0123abcd-4567-89ef-0a1b-23456789abcd", true},
        {"0123ABCD-4567-89ef-0a1b-23456789abcd", false}, // upper case
        {"0123abcd-4567-89ef-0a1b-23456789abc", false},  // short last group
        {"0123abcd-4567-89ef-0a1b-23456789abcde", false}, // long last group
        {"0123abcd_4567-89ef-0a1b-23456789abcd", false}, // wrong separator
        {"0123abcg-4567-89ef-0a1b-23456789abcd", false}, // not hexadecimal
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServiceKeys::IsApplicationKey(c.Key), c.Valid) << c.Key;
    }
}

TEST(ServiceKeysTest, DeveloperKeyIsTwentyTwoLettersAndDigits)
{
    EXPECT_TRUE(ServiceKeys::IsDeveloperKey("aB3dE5gH7jK9mN1pQ3sT5v"));
    EXPECT_FALSE(ServiceKeys::IsDeveloperKey("aB3dE5gH7jK9mN1pQ3sT5"));
    // Still 22 characters long, so only the dash can be the cause; the key before it fails on
    // length alone, with 21.
    EXPECT_FALSE(ServiceKeys::IsDeveloperKey("aB3dE5gH7jK9mN1pQ3sT5-"));
}

TEST(ServiceKeysTest, ReadsKeysFromBuildSettingsAndLeavesBadOnesEmpty)
{
    Core::LogCapture log;
    const ServiceKeys good = ServiceKeys::FromBuildSettings(nlohmann::json::parse(
        R"({"VersionCode": 7, "AnalyticsApplicationKey": "0123abcd-4567-89ef-0a1b-23456789abcd",
            "AttributionDeveloperKey": "aB3dE5gH7jK9mN1pQ3sT5v"})"));
    EXPECT_EQ(good.AnalyticsApplicationKey, "0123abcd-4567-89ef-0a1b-23456789abcd");
    EXPECT_EQ(good.AttributionDeveloperKey, "aB3dE5gH7jK9mN1pQ3sT5v");
    // Has to be checked before the bad settings are read, since the same capture goes on
    // collecting. It also shows that the unrelated VersionCode entry raises no warning.
    EXPECT_EQ(log.Count(Core::LogLevel::Warning), 0u);

    const ServiceKeys bad =
        ServiceKeys::FromBuildSettings(nlohmann::json::parse(R"({"AnalyticsApplicationKey": "not-a-key"})"));
    EXPECT_TRUE(bad.AnalyticsApplicationKey.empty());
    EXPECT_TRUE(bad.AttributionDeveloperKey.empty());
    EXPECT_TRUE(log.Contains(Core::LogLevel::Warning, "AnalyticsApplicationKey key is malformed"));
    EXPECT_TRUE(log.Contains(Core::LogLevel::Warning, "no AttributionDeveloperKey key"));

    const ServiceKeys missing = ServiceKeys::Load("/nonexistent/BuildSettings.json");
    EXPECT_TRUE(missing.AnalyticsApplicationKey.empty());
    EXPECT_TRUE(log.Contains(Core::LogLevel::Error, "Build settings cannot be read"));
}

} // namespace
} // namespace Engine::Services
