#pragma once

namespace Orv::Battle {

// Untargeted: the running wave is lost (the Nexus or the hero died).
struct WaveLoseEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Battle
