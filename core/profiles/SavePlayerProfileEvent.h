#pragma once

namespace Orv::Core {

// Asks for a save of the battle profile (dropped while saves are blocked).
struct SavePlayerProfileEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Core
