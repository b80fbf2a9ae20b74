#pragma once

#include "core/services/ActivityData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Prefs {
class Preferences;
}

namespace Orv::Core {

// How long the player has actively used the game since installation, in whole seconds: wall-clock time while
// it runs minus the pauses, kept across runs in the preferences store. Main thread only.
class ApplicationActivityManager {
public:
    static constexpr std::string_view ApplicationActivityKey = "application_activity_key";
    // Where a stored record that cannot be read is kept aside.
    static constexpr std::string_view CorruptActivityKey = "application_activity_key_corrupt";

    // Starts this run's record now and reads the previous one; a stored record that cannot be read is
    // logged, kept aside, and the game goes on as on a first run.
    explicit ApplicationActivityManager(Engine::Prefs::Preferences& preferences);

    void UpdateActivityTime(bool isPaused);
    // Closes an open pause, stamps the save time and the total so far, and writes the store to disk.
    void SaveActivityData();

    std::int64_t FullActivityTime() const;
    std::int64_t CurrentActivityDuration(std::int64_t from, std::int64_t to) const;
    std::int64_t PrevActivityDuration(std::int64_t from, std::int64_t to) const;
    std::int64_t ApplicationLastQuitTime() const { return _prevActivity.ApplicationUnfocusTime; }

    void OnPause(bool pauseStatus) { UpdateActivityTime(pauseStatus); }
    void OnFocus(bool hasFocus);

    const ActivityData& CurrentActivity() const { return _currentActivity; }
    const ActivityData& PrevActivity() const { return _prevActivity; }
    bool PrevActivityExist() const { return _prevActivityExist; }

    // The stored form: compact JSON of the six members in order.
    static std::string ToJson(const ActivityData& data);
    // Null when the text is not a record of that form (why goes to `error`).
    static std::optional<ActivityData> FromJson(const std::string& text, std::string& error);
    static std::string GetReadableActivityData(const ActivityData& data);
    static std::int64_t Now();

private:
    void LoadPrevious();
    std::int64_t ActivityDuration(std::int64_t from, std::int64_t to, const ActivityData& data) const;

    Engine::Prefs::Preferences& _preferences;
    ActivityData _currentActivity;
    ActivityData _prevActivity{0};
    bool _prevActivityExist = false;
};

} // namespace Orv::Core
