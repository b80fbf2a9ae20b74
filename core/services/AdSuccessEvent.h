#pragma once

namespace Orv::Core {

// The requester's reward is granted. Removed from every entity at the very end of each update-group run.
struct AdSuccessEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Core
