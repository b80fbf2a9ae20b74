/*
 * Checks how play time is counted and stored, on a clock that the tests move by hand. A run counts
 * the wall time since its manager was built, less its pauses; losing focus or an explicit save
 * writes the total to preferences as JSON, and a later manager on the same preferences builds on
 * it. The clock is shared by the process, so the fixture sets it before a test and puts it back
 * afterwards. Preferences live in memory and outlast a manager, which lets one test play several
 * runs.
 */
#include "core/services/ApplicationActivityManager.h"

#include "engine/async/WallClock.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orv::Core {
namespace {

using Engine::Async::WallClock;
using Engine::Core::LogCapture;
using Engine::Core::LogLevel;

constexpr std::int64_t Start = 1'767'225'600; // 2026-01-01T00:00:00Z

class ApplicationActivityManagerTest : public ::testing::Test {
protected:
    ApplicationActivityManagerTest() { WallClock::UseManualClock(WallClock::FromUnixSeconds(Start)); }
    ~ApplicationActivityManagerTest() override { WallClock::UseManualClock(WallClock::DefaultHeadlessStart()); }

    static void Wait(double seconds) { WallClock::Advance(seconds); }
    // Parses what was really written instead of asking the manager, so it sees only saved time. A
    // parse failure is reported and gives -1, which matches no total the tests expect.
    std::int64_t StoredTotal()
    {
        std::string error;
        auto data = ApplicationActivityManager::FromJson(Prefs.GetString(ApplicationActivityManager::ApplicationActivityKey), error);
        EXPECT_TRUE(data.has_value()) << error;
        return data ? data->ActivityTimeSinceInstallation : -1;
    }

    // Prefs owns the backend; this raw pointer is kept only to read the save count. It must stay
    // declared before Prefs, because members are initialized in declaration order and Prefs takes
    // the pointer.
    Engine::Prefs::MemoryPreferencesBackend* Backend = new Engine::Prefs::MemoryPreferencesBackend();
    Engine::Prefs::Preferences Prefs{std::unique_ptr<Engine::Prefs::IPreferencesBackend>(Backend)};
};

TEST_F(ApplicationActivityManagerTest, AFirstRunCountsFromItsStartAndStoresTheRecordInItsForm)
{
    ApplicationActivityManager manager(Prefs);
    EXPECT_FALSE(manager.PrevActivityExist());
    EXPECT_EQ(manager.ApplicationLastQuitTime(), 0);
    Wait(90);
    EXPECT_EQ(manager.FullActivityTime(), 90);
    // Losing focus saves: the unfocus time becomes Start + 90 and the total 90. The text is
    // compared exactly, so field order and names are part of the stored format.
    manager.OnFocus(false);
    EXPECT_EQ(Prefs.GetString(ApplicationActivityManager::ApplicationActivityKey),
              R"({"ApplicationStartTime":1767225600,"ApplicationUnfocusTime":1767225690,"IsPaused":false,)"
              R"("PauseIndex":-1,"Intervales":[],"ActivityTimeSinceInstallation":90})");
    // Written to disk at once.
    EXPECT_EQ(Backend->SaveCount(), 1);
}

TEST_F(ApplicationActivityManagerTest, PausesAreNotCountedAndSavesNeverCountTwice)
{
    ApplicationActivityManager manager(Prefs);
    Wait(100);
    manager.OnFocus(false);
    EXPECT_EQ(StoredTotal(), 100);
    manager.OnPause(true);
    Wait(60);
    manager.OnPause(false);
    Wait(40);
    manager.OnFocus(false);
    // 200 s of wall time, 60 of them paused; the first save adds nothing twice.
    EXPECT_EQ(StoredTotal(), 140);
    EXPECT_EQ(manager.FullActivityTime(), 140);
    // The range is 150 s long and the pause from 100 to 160 lies wholly inside it, leaving 90.
    EXPECT_EQ(manager.CurrentActivityDuration(Start + 50, Start + 200), 90);
    // This range lies wholly inside the same pause, so nothing is left to count.
    EXPECT_EQ(manager.CurrentActivityDuration(Start + 110, Start + 150), 0);

    // A focus loss during a pause closes it at the save; a later resume extends the same pause.
    manager.OnPause(true);
    Wait(30);
    manager.OnFocus(false);
    EXPECT_EQ(StoredTotal(), 140);
    Wait(20);
    manager.OnPause(false);
    // The pause opened at 200, was closed by the save at 230 and ended at 250. One interval of 50
    // s must remain, not 30 s with the last 20 s counted as play.
    EXPECT_EQ(manager.CurrentActivity().Intervales.back().Duration, 50);
    EXPECT_EQ(manager.FullActivityTime(), 140);
    // An open pause does not count as play.
    manager.OnPause(true);
    Wait(10);
    EXPECT_EQ(manager.FullActivityTime(), 140);
}

TEST_F(ApplicationActivityManagerTest, TheNextRunBuildsOnTheStoredTotal)
{
    {
        ApplicationActivityManager first(Prefs);
        Wait(30);
        first.OnPause(true);
        Wait(10);
        first.OnPause(false);
        Wait(20);
        // At this point 60 s have passed, 10 of them paused, so 50 are stored with a last quit
        // time of Start + 60.
        first.SaveActivityData();
    }
    Wait(1000); // after the last save of a run: not counted
    ApplicationActivityManager second(Prefs);
    EXPECT_TRUE(second.PrevActivityExist());
    EXPECT_EQ(second.ApplicationLastQuitTime(), Start + 60);
    Wait(5);
    // 50 s from the stored run plus 5 s of this one; the 1000 s gap belongs to neither.
    EXPECT_EQ(second.FullActivityTime(), 55);
    // The range reaches past the last save at Start + 60 but counts only up to it: 60 s less the
    // 10 s pause.
    EXPECT_EQ(second.PrevActivityDuration(Start, Start + 500), 50);
    // The stored pause covers 30 to 40, so of these 10 s only 40 to 45 is play.
    EXPECT_EQ(second.PrevActivityDuration(Start + 35, Start + 45), 5);
}

TEST_F(ApplicationActivityManagerTest, RangesOutsideTheRunAreLoggedAndCountNothing)
{
    ApplicationActivityManager manager(Prefs);
    Wait(10);
    // Without a stored run there is nothing to count. The call stands before the log capture, so
    // it can't affect the error count below.
    EXPECT_EQ(manager.PrevActivityDuration(Start, Start + 5), 0);
    LogCapture log;
    EXPECT_EQ(manager.CurrentActivityDuration(Start + 8, Start + 2), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Application Activity] TO time value '2026-01-01 00:00:02 +00:00' "
                                              "might not be less than FROM time value '2026-01-01 00:00:08 +00:00':\n"
                                              "Game session started at 2026-01-01 00:00:00 +00:00\n"));
    // Each bound is missed by one second: this range begins before the run, and the next ends at
    // 11 while the clock stands at 10. Such ranges are rejected whole, not clipped.
    EXPECT_EQ(manager.CurrentActivityDuration(Start - 1, Start + 5), 0);
    EXPECT_EQ(manager.CurrentActivityDuration(Start, Start + 11), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 3U);
    EXPECT_TRUE(log.Contains("[Application Activity] Intervals out of bounds:\nFROM: "));

    // A clock set back before the run's start counts the run as 0 until it passes the start again.
    WallClock::UseManualClock(WallClock::FromUnixSeconds(Start - 100));
    EXPECT_EQ(manager.FullActivityTime(), 0);
}

TEST_F(ApplicationActivityManagerTest, AnUnreadableStoredRecordIsKeptAsideAndPlayTimeStartsAnew)
{
    // The first four fail on syntax, on a string where a time belongs, on a pause index of 3 into
    // an empty list, and on a total above the signed 64-bit range.
    const char* bad[] = {
        "{not json",
        R"({"ApplicationStartTime":"x","ApplicationUnfocusTime":0,"IsPaused":false,"PauseIndex":-1,"Intervales":[],"ActivityTimeSinceInstallation":5})",
        R"({"ApplicationStartTime":1,"ApplicationUnfocusTime":2,"IsPaused":false,"PauseIndex":3,"Intervales":[],"ActivityTimeSinceInstallation":5})",
        R"({"ApplicationStartTime":1,"ApplicationUnfocusTime":2,"IsPaused":false,"PauseIndex":-1,"Intervales":[],"ActivityTimeSinceInstallation":18446744073709551615})",
        // Numbers that fit the stored type but no clock: the play time and a pause's end would overflow.
        R"({"ApplicationStartTime":1,"ApplicationUnfocusTime":2,"IsPaused":false,"PauseIndex":-1,"Intervales":[],"ActivityTimeSinceInstallation":9223372036854775807})",
        R"({"ApplicationStartTime":1,"ApplicationUnfocusTime":2,"IsPaused":false,"PauseIndex":0,"Intervales":[{"PauseStart":9223372036854775807,"Duration":1}],"ActivityTimeSinceInstallation":5})",
        R"({"ApplicationStartTime":1,"ApplicationUnfocusTime":2,"IsPaused":false,"PauseIndex":0,"Intervales":[{"PauseStart":1,"Duration":9223372036854775807}],"ActivityTimeSinceInstallation":5})",
        R"({"ApplicationStartTime":-9223372036854775808,"ApplicationUnfocusTime":2,"IsPaused":false,"PauseIndex":-1,"Intervales":[],"ActivityTimeSinceInstallation":5})",
    };
    for (const char* text : bad) {
        Prefs.SetString(ApplicationActivityManager::ApplicationActivityKey, text);
        // The capture has to start before the manager is built, since the record is read and
        // rejected in the constructor.
        LogCapture log;
        ApplicationActivityManager manager(Prefs);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[Application Activity] The stored activity record cannot be read"))
            << text;
        EXPECT_FALSE(manager.PrevActivityExist());
        EXPECT_EQ(Prefs.GetString(ApplicationActivityManager::CorruptActivityKey), text);
        Wait(7);
        // The clock runs on from round to round, so 7 shows that counting starts with this manager
        // and that the 5 s in some of the rejected records are not added.
        EXPECT_EQ(manager.FullActivityTime(), 7);
    }

    // A record of another type is kept aside as it was, and the key is cleared.
    Prefs.DeleteKey(ApplicationActivityManager::CorruptActivityKey);
    Prefs.SetInt(ApplicationActivityManager::ApplicationActivityKey, 42);
    LogCapture log;
    ApplicationActivityManager manager(Prefs);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is kept under"));
    ASSERT_NE(Prefs.Find(ApplicationActivityManager::CorruptActivityKey), nullptr);
    // Compared as a preference value, so the integer must be kept as an integer and not turned
    // into text.
    EXPECT_EQ(*Prefs.Find(ApplicationActivityManager::CorruptActivityKey), Engine::Prefs::PreferenceValue(42));
    EXPECT_FALSE(Prefs.HasKey(ApplicationActivityManager::ApplicationActivityKey));
}

TEST_F(ApplicationActivityManagerTest, TheStoredFormReadsBackEqual)
{
    ActivityData data(Start);
    data.ApplicationUnfocusTime = Start + 99;
    data.IsPaused = true;
    data.PauseIndex = 1;
    data.Intervales = {{Start + 1, 4}, {Start + 20, 0}};
    data.ActivityTimeSinceInstallation = 1234;
    std::string error;
    // FromJson returns an optional, and an empty one never equals a value, so a parse failure
    // fails this check too.
    EXPECT_EQ(ApplicationActivityManager::FromJson(ApplicationActivityManager::ToJson(data), error), data);
}

} // namespace
} // namespace Orv::Core
