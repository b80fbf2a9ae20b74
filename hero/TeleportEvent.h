#pragma once

namespace Orv::Hero {

// The player asked for the recall to the Nexus.
struct TeleportEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Hero
