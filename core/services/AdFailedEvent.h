#pragma once

namespace Orv::Core {

// The rewarded video failed or was closed early. Removed at the very end of each update-group run.
struct AdFailedEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Core
