#pragma once

#include "core/services/AnalyticsParams.h"

namespace Orv::Battle {

// Untargeted: the running wave is lost (the Nexus or the hero died); the reason travels to analytics.
struct WaveLoseEvent {
    static constexpr bool IsEventData = true;
    Orv::Core::AnalyticsParams::LoseReason LoseReason = Orv::Core::AnalyticsParams::LoseReason::unknown;
};

} // namespace Orv::Battle
