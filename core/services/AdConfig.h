#pragma once

#include <string>

namespace Orv::Core {

// Configuration of the mediation controller: the SDK key and the rewarded ad unit.
struct AdConfig {
    std::string MediationSdkId;
    std::string RewardedId;
};

} // namespace Orv::Core
