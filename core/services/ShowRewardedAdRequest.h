#pragma once

#include "core/services/AnalyticsParams.h"

namespace Orv::Core {

// Added by a requester to one of its entities; AdSystem serves it and removes it in the same run.
struct ShowRewardedAdRequest {
    AnalyticsParams::AdPlacement Placement = AnalyticsParams::AdPlacement::none;
};

} // namespace Orv::Core
