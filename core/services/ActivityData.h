#pragma once

#include "core/config/RecordFields.h"

#include <cstdint>
#include <vector>

namespace Orv::Core {

// One pause of a run: when it began and how long it lasted (0 while it is still open).
struct PauseInterval {
    std::int64_t PauseStart = 0;
    std::int64_t Duration = 0;

    static constexpr bool StoredMembersRequired = true;
    ORV_FIELDS(PauseStart, Duration)
    bool operator==(const PauseInterval&) const = default;
};

// A run's active-time record, as stored under "application_activity_key". Times are Unix seconds (UTC).
struct ActivityData {
    ActivityData() = default;
    explicit ActivityData(std::int64_t startTime) : ApplicationStartTime(startTime) {}

    std::int64_t ApplicationStartTime = 0;
    // The last save (the last focus loss); -1 until the first save.
    std::int64_t ApplicationUnfocusTime = -1;
    bool IsPaused = false;
    // Index of the last pause in Intervales; -1 when there is none.
    std::int32_t PauseIndex = -1;
    // The stored member keeps this spelling.
    std::vector<PauseInterval> Intervales;
    std::int64_t ActivityTimeSinceInstallation = 0;

    // Every member must be stored.
    static constexpr bool StoredMembersRequired = true;
    ORV_FIELDS(ApplicationStartTime, ApplicationUnfocusTime, IsPaused, PauseIndex, Intervales,
               ActivityTimeSinceInstallation)

    bool operator==(const ActivityData&) const = default;
};

} // namespace Orv::Core
