/*
 * Runs the desktop services against a real journal file in a temporary folder and reads the file
 * back to check what they recorded. The services share one ServiceLog, which stamps each line with
 * a clock the test controls and writes one JSON object per line. Tests usually close the services
 * and the log in an inner scope before reading, because an analytics event can be held back until
 * its service is destroyed. Appending, an unwritable path and rotation by size are covered as
 * well.
 */
#include "engine/services/DesktopAnalyticsService.h"
#include "engine/services/DesktopAttributionService.h"
#include "engine/services/DesktopServices.h"
#include "engine/services/DesktopSocialService.h"
#include "engine/services/ServiceLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace Engine::Services {
namespace {

class ServiceJournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep parallel runs out of each other's folders. A
        // process id can come round again, so leftovers are removed before the test as well as
        // after it.
        _dir = std::filesystem::temp_directory_path() /
               ("orv_services_" + std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::remove_all(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    std::filesystem::path JournalPath() const { return ServiceLog::PathIn(_dir / "data"); }

    UtcClock Clock()
    {
        // The lambda reads _nowMs at each call instead of copying it, so adding to the field moves
        // the time for a log that already exists. It holds this, so the clock must not outlive the
        // fixture.
        return [this] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(_nowMs)); };
    }

    std::vector<nlohmann::ordered_json> Lines() const
    {
        // The ordered JSON type keeps keys as they stand in the file, which lets dump() check
        // their order too. A missing journal gives an empty list, and a broken line throws and
        // fails the test.
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(JournalPath());
        std::string line;
        while (std::getline(in, line)) {
            lines.push_back(nlohmann::ordered_json::parse(line));
        }
        return lines;
    }

    std::int64_t _nowMs = 1798261730123; // 2026-12-26T05:08:50.123Z
    std::filesystem::path _dir;
};

TEST_F(ServiceJournalTest, FormatsUtcWithMilliseconds)
{
    EXPECT_EQ(FormatUtc(std::chrono::system_clock::time_point(std::chrono::milliseconds(_nowMs))),
              "2026-12-26T05:08:50.123Z");
    // The epoch has no millisecond part, so this pins down that the fraction is still padded to
    // three digits.
    EXPECT_EQ(FormatUtc(std::chrono::system_clock::time_point{}), "1970-01-01T00:00:00.000Z");
}

TEST_F(ServiceJournalTest, AnalyticsEventsKeepTheirTextAndFlushFlag)
{
    {
        ServiceLog log(JournalPath(), Clock());
        // Declared after the log and therefore destroyed before it, so the held event can still be
        // written.
        DesktopAnalyticsService analytics(log);
        analytics.Activate({"0123abcd-4567-89ef-0a1b-23456789abcd", false, true, 300, std::string("set-id")});
        _nowMs += 10;
        analytics.ReportEvent("session_start", "{}");
        // Adds no line of its own: it shows up as flush true on session_start. That is why four
        // lines are expected from one activation, three events and this call.
        analytics.SendEventsBuffer();
        _nowMs += 10;
        // The parameter text is kept byte for byte, spacing and order included.
        analytics.ReportEvent("settings", R"({"payer":0, "action":"pause"})");
        analytics.ReportEvent("tp_nexus", R"({"b":1,"a":2})");
    } // the last event is written when the service goes

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].dump(),
              R"({"time":"2026-12-26T05:08:50.123Z","service":"analytics","call":"activate",)"
              R"("application_key":"0123abcd-4567-89ef-0a1b-23456789abcd","location_tracking":false,)"
              R"("first_activation_as_update":true,"session_timeout":300,"user_profile_id":"set-id"})");
    EXPECT_EQ(lines[1].dump(), R"({"time":"2026-12-26T05:08:50.133Z","service":"analytics","call":"event",)"
                               R"("name":"session_start","parameters":"{}","flush":true})");
    EXPECT_EQ(lines[2]["parameters"], R"({"payer":0, "action":"pause"})");
    EXPECT_EQ(lines[2]["flush"], false);
    EXPECT_EQ(lines[3]["name"], "tp_nexus");
    EXPECT_EQ(lines[3]["parameters"], R"({"b":1,"a":2})");
    EXPECT_EQ(lines[3]["flush"], false);
}

TEST_F(ServiceJournalTest, AttributionAndSocialCallsAreRecorded)
{
    {
        ServiceLog log(JournalPath(), Clock());
        DesktopAttributionService attribution(log);
        attribution.InitSdk("aB3dE5gH7jK9mN1pQ3sT5v", "");
        attribution.SetCustomerUserId("set-id");
        attribution.StartSdk();

        DesktopSocialService social(log);
        int completions = 0;
        // The count is checked right after the call, so the completion has to run inside Init and
        // exactly once.
        social.Init([&] { ++completions; });
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(social.IsInitialized());
        social.ActivateApp();

        // With false, Init leaves the service uninitialised yet still writes a line, the sixth
        // one. It also has to accept an empty callback.
        DesktopSocialService broken(log, false);
        broken.Init(nullptr);
        EXPECT_FALSE(broken.IsInitialized());
    }
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["call"], "init");
    EXPECT_EQ(lines[0]["developer_key"], "aB3dE5gH7jK9mN1pQ3sT5v");
    EXPECT_EQ(lines[0]["application_id"], "");
    EXPECT_EQ(lines[1]["user_id"], "set-id");
    EXPECT_EQ(lines[2]["call"], "start");
    EXPECT_EQ(lines[3]["service"], "social");
    EXPECT_EQ(lines[4]["call"], "activate_app");
    EXPECT_EQ(lines[5]["initialized"], false);
}

TEST_F(ServiceJournalTest, JournalAppendsAcrossRunsAndSurvivesAnUnwritablePath)
{
    {
        ServiceLog log(JournalPath(), Clock());
        log.Write("analytics", "send_buffer");
    }
    {
        ServiceLog log(JournalPath(), Clock());
        log.Write("analytics", "send_buffer");
    }
    EXPECT_EQ(Lines().size(), 2u);

    // No folder can be created under /proc, so opening fails whatever rights the test runs with.
    // The Write that follows must then return quietly without throwing.
    ServiceLog nowhere("/proc/orv-no-such-dir/services.jsonl", Clock());
    EXPECT_FALSE(nowhere.IsOpen());
    nowhere.Write("analytics", "send_buffer");
}

} // namespace
} // namespace Engine::Services

namespace Engine::Services {
namespace {

TEST_F(ServiceJournalTest, DesktopSetWritesOneJournalInTheDataFolder)
{
    {
        DesktopServices services(_dir / "data", Clock());
        services.Analytics.ReportEvent("session_start", "{}");
        // The flush brings the event out before the attribution line. An unflushed event would
        // wait for the service to go and land after the others.
        services.Analytics.SendEventsBuffer();
        services.Attribution.StartSdk();
        services.Ads.SetSdkKey("key");
        // Registering a product leaves no trace in the journal, hence three lines and not four.
        services.Purchases.RegisterProduct({"box", "$1.99", "USD", 1.99, "Box"});
    }
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["service"], "analytics");
    EXPECT_EQ(lines[1]["service"], "attribution");
    EXPECT_EQ(lines[2]["service"], "ads");
}

} // namespace
// Stands outside the unnamed namespace, but the fixture is still visible here because it belongs
// to the same source file.
TEST_F(ServiceJournalTest, AFullJournalIsRotatedAtStartAndWhileWriting)
{
    const std::uintmax_t limit = 400;
    {
        ServiceLog log(JournalPath(), Clock(), limit);
        // One such line takes 79 bytes with its newline, so three make 237 and stay below the
        // limit of 400. Nothing may be rotated away yet.
        for (int i = 0; i < 3; ++i) {
            log.Write("analytics", "event", {{"n", i}});
        }
    }
    const auto firstRun = Lines();
    ASSERT_EQ(firstRun.size(), 3u);
    ASSERT_LT(std::filesystem::file_size(JournalPath()), limit);

    // Many launches and long runs never grow the journal past the limit and one line; the newest lines
    // are in the journal, the ones before them in ".1", older ones are gone.
    for (int launch = 0; launch < 5; ++launch) {
        ServiceLog log(JournalPath(), Clock(), limit);
        for (int i = 0; i < 10; ++i) {
            // These lines take 90 bytes, so ten make 900 and a single launch has to rotate while
            // it is writing. The spare 200 bytes in the check leave room for the line that crosses
            // the limit.
            log.Write("analytics", "event", {{"launch", launch}, {"n", i}});
            ASSERT_LT(std::filesystem::file_size(JournalPath()), limit + 200);
        }
    }
    ServiceLog log(JournalPath(), Clock(), limit);
    EXPECT_TRUE(std::filesystem::exists(log.RotatedPath()));
    EXPECT_LT(std::filesystem::file_size(log.RotatedPath()), limit + 200);
    log.Write("analytics", "event", {{"last", true}});
    // The log is still open here, so the check also needs Write to push its line out to the file
    // at once.
    EXPECT_EQ(Lines().back()["last"], true);
}

} // namespace Engine::Services
