/*
 * Measures active play time as wall-clock seconds less pauses and carries the total from run to
 * run in the preferences store. The constructor opens a record for this run and loads the last
 * saved one; pause events append to the current record, and losing focus saves it as JSON.
 * Duration queries go through ActivityDuration, which logs and returns 0 for a range the record
 * cannot answer. The total is the loaded record's sum plus this run's time so far, so the loaded
 * record must stay unchanged while the run lasts.
 */
#include "core/services/ApplicationActivityManager.h"

#include "core/config/StoredJson.h"
#include "engine/async/WallClock.h"
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>

namespace Orv::Core {

namespace {

constexpr std::string_view LogPrefix = "[Application Activity] ";

// Used when there is no readable previous record; its unfocus time of 0 is what
// ApplicationLastQuitTime then reports.
ActivityData ZeroRecord()
{
    ActivityData data{0};
    data.ApplicationUnfocusTime = 0;
    data.PauseIndex = 0;
    return data;
}

std::string DateTime(std::int64_t unixSeconds)
{
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // gmtime_r fills the caller's tm, so no static buffer is shared, and gives null when the year
    // does not fit; the raw number is then shown instead.
    if (gmtime_r(&t, &tm) == nullptr) {
        return std::to_string(unixSeconds);
    }
    char buffer[40];
    std::strftime(buffer, sizeof(buffer), "%Y-%m-%d %H:%M:%S +00:00", &tm);
    return buffer;
}

// Stored times and durations beyond the end of the year 9999 are not from this game; bounding them keeps
// every sum the record takes part in (a pause's end, the play time so far) from overflowing.
constexpr std::int64_t MaxStoredSeconds = 253402300799;

bool InStoredRange(std::int64_t seconds)
{
    // Both bounds are compared directly, because taking the absolute value of the smallest int64
    // would overflow.
    return seconds <= MaxStoredSeconds && seconds >= -MaxStoredSeconds;
}

} // namespace

ApplicationActivityManager::ApplicationActivityManager(Engine::Prefs::Preferences& preferences)
    : _preferences(preferences), _currentActivity(Now()), _prevActivity(ZeroRecord())
{
    LoadPrevious();
}

std::int64_t ApplicationActivityManager::Now()
{
    using namespace std::chrono;
    return duration_cast<seconds>(Engine::Async::WallClock::UtcNow().time_since_epoch()).count();
}

void ApplicationActivityManager::LoadPrevious()
{
    // Reset first, so that the early return of a first run and the failure path both leave a blank
    // record with _prevActivityExist false.
    _prevActivity = ZeroRecord();
    _prevActivityExist = false;
    const auto& values = _preferences.Values();
    const auto it = values.find(ApplicationActivityKey);
    if (it == values.end()) {
        return;
    }
    std::string error;
    std::optional<ActivityData> parsed;
    const auto* text = std::get_if<std::string>(&it->second);
    if (text == nullptr) {
        error = "the stored value is not a text";
    } else {
        parsed = FromJson(*text, error);
    }
    if (parsed) {
        _prevActivity = *parsed;
        _prevActivityExist = true;
        return;
    }
    // The bad copy kept is the stored value itself, whatever its type.
    Engine::Core::Log::Error(std::string(LogPrefix) + "The stored activity record cannot be read (" + error +
                             "); it is kept under \"" + std::string(CorruptActivityKey) +
                             "\" and play time counts from this run");
    _preferences.MoveValue(ApplicationActivityKey, CorruptActivityKey);
}

void ApplicationActivityManager::UpdateActivityTime(bool isPaused)
{
    _currentActivity.IsPaused = isPaused;
    if (isPaused) {
        // Raised before the push, so that from -1 with no pauses the index names the new entry:
        // the first pause gets 0. The entry's Duration stays 0 until the resume; while the pause
        // is open, ActivityDuration takes now as its end instead.
        ++_currentActivity.PauseIndex;
        _currentActivity.Intervales.push_back(PauseInterval{Now(), 0});
        return;
    }
    // A resume with no pause recorded has no entry to close and changes only the flag. The sign is
    // tested before the cast to an unsigned index.
    if (_currentActivity.PauseIndex < 0 ||
        static_cast<std::size_t>(_currentActivity.PauseIndex) >= _currentActivity.Intervales.size()) {
        return;
    }
    auto& interval = _currentActivity.Intervales[static_cast<std::size_t>(_currentActivity.PauseIndex)];
    // A clock set back must not give a negative pause.
    interval.Duration = std::max<std::int64_t>(0, Now() - interval.PauseStart);
}

void ApplicationActivityManager::SaveActivityData()
{
    // An open pause is closed before the total is taken and the record written, so the stored
    // pause has its real length and IsPaused is stored as false.
    if (_currentActivity.IsPaused) {
        UpdateActivityTime(false);
    }
    _currentActivity.ApplicationUnfocusTime = Now();
    // The total is built from _prevActivity, not from this field's last value, so repeated saves
    // do not count time twice: 1000 loaded and 70 played give 1070, and a save after 10 more
    // active seconds gives 1080.
    _currentActivity.ActivityTimeSinceInstallation = FullActivityTime();
    _preferences.SetString(ApplicationActivityKey, ToJson(_currentActivity));
    _preferences.Save();
}

void ApplicationActivityManager::OnFocus(bool hasFocus)
{
    if (!hasFocus) {
        SaveActivityData();
    }
}

std::int64_t ApplicationActivityManager::FullActivityTime() const
{
    return _prevActivity.ActivityTimeSinceInstallation +
           ActivityDuration(_currentActivity.ApplicationStartTime, Now(), _currentActivity);
}

std::int64_t ApplicationActivityManager::CurrentActivityDuration(std::int64_t from, std::int64_t to) const
{
    return ActivityDuration(from, to, _currentActivity);
}

std::int64_t ApplicationActivityManager::PrevActivityDuration(std::int64_t from, std::int64_t to) const
{
    if (!_prevActivityExist) {
        return 0;
    }
    // The record knows nothing after its last save, so the end is cut there. A range that begins
    // after that save then ends before it starts, and yields 0 with a logged error.
    return ActivityDuration(from, std::min(to, _prevActivity.ApplicationUnfocusTime), _prevActivity);
}

std::int64_t ApplicationActivityManager::ActivityDuration(std::int64_t from, std::int64_t to,
                                                          const ActivityData& data) const
{
    const std::int64_t now = Now();
    if (to < from) {
        Engine::Core::Log::Error(fmt::format("{}TO time value '{}' might not be less than FROM time value '{}':\n{}",
                                             LogPrefix, DateTime(to), DateTime(from), GetReadableActivityData(data)));
        return 0;
    }
    if (from < data.ApplicationStartTime || to > now || to < data.ApplicationStartTime || from > now) {
        Engine::Core::Log::Error(fmt::format("{}Intervals out of bounds:\nFROM: {}\nTO: {}\n{}", LogPrefix,
                                             DateTime(from), DateTime(to), GetReadableActivityData(data)));
        return 0;
    }
    if (data.PauseIndex == -1 || data.Intervales.empty()) {
        return to - from;
    }
    // Which pause each end falls in (-1 before the first); an end in an earlier pause than the start means
    // the record's pauses are out of order.
    auto pauseOf = [&](std::int64_t t) {
        int index = -1;
        for (std::size_t i = 0; i < data.Intervales.size(); ++i) {
            if (data.Intervales[i].PauseStart <= t) {
                index = static_cast<int>(i);
            }
        }
        return index;
    };
    if (pauseOf(to) < pauseOf(from)) {
        Engine::Core::Log::Error(fmt::format("{}Unpredictable behaviour:\nFROM: {}\nTO: {}\n{}", LogPrefix,
                                             DateTime(from), DateTime(to), GetReadableActivityData(data)));
        return 0;
    }
    std::int64_t paused = 0;
    for (std::size_t i = 0; i < data.Intervales.size(); ++i) {
        const auto& interval = data.Intervales[i];
        // A pause still open runs up to now.
        const bool open = data.IsPaused && static_cast<int>(i) == data.PauseIndex;
        const std::int64_t end = open ? now : interval.PauseStart + interval.Duration;
        // Only the part of a pause inside the range counts. For 100 to 200 with pauses 90 to 110
        // and 150 to 160, the overlaps are 10 and 10, which leaves 80. A pause wholly outside
        // gives zero or less and is skipped.
        const std::int64_t overlap = std::min(end, to) - std::max(interval.PauseStart, from);
        if (overlap > 0) {
            paused += overlap;
        }
    }
    // After the clock is set back, recorded pauses may overlap and be subtracted twice, so the
    // result is held at 0 or above.
    return std::max<std::int64_t>(0, to - from - paused);
}

std::string ApplicationActivityManager::ToJson(const ActivityData& data)
{
    return StoredJsonWriter::RecordToStored(data).dump();
}

std::optional<ActivityData> ApplicationActivityManager::FromJson(const std::string& text, std::string& error)
{
    // The false turns parse exceptions off; malformed text comes back as a discarded value.
    const auto json = StoredJsonValue::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    ActivityData data;
    try {
        StoredJsonReader::ReadRecord(json, data, "");
    } catch (const StoredJsonError& failure) {
        error = failure.what();
        return std::nullopt;
    }
    // Text that parses may still carry numbers the later sums cannot take, so the record is
    // returned only once the checks from here on have passed.
    for (const auto& [key, seconds] : {std::pair{"ApplicationStartTime", data.ApplicationStartTime},
                                       std::pair{"ApplicationUnfocusTime", data.ApplicationUnfocusTime},
                                       std::pair{"ActivityTimeSinceInstallation", data.ActivityTimeSinceInstallation}}) {
        if (!InStoredRange(seconds)) {
            error = std::string("\"") + key + "\" is out of range";
            return std::nullopt;
        }
    }
    for (const auto& interval : data.Intervales) {
        if (!InStoredRange(interval.PauseStart) || !InStoredRange(interval.Duration)) {
            error = "a pause is out of range";
            return std::nullopt;
        }
        if (interval.Duration < 0) {
            error = "a pause has a negative duration";
            return std::nullopt;
        }
    }
    // -1 stands for no pause; with two pauses, -1, 0 and 1 pass and 2 is refused.
    if (data.PauseIndex < -1 || data.PauseIndex >= static_cast<std::int64_t>(data.Intervales.size())) {
        error = "\"PauseIndex\" does not name a pause";
        return std::nullopt;
    }
    if (data.ActivityTimeSinceInstallation < 0) {
        error = "\"ActivityTimeSinceInstallation\" is negative";
        return std::nullopt;
    }
    return data;
}

std::string ApplicationActivityManager::GetReadableActivityData(const ActivityData& data)
{
    std::string text = "Game session started at " + DateTime(data.ApplicationStartTime) + "\n";
    for (const auto& interval : data.Intervales) {
        text += "Paused\t\tfrom " + DateTime(interval.PauseStart) + "\t\tto " +
                DateTime(interval.PauseStart + interval.Duration) + "\n";
    }
    text += "Game session finished at " + DateTime(data.ApplicationUnfocusTime) + "\n";
    return text;
}

} // namespace Orv::Core
