#pragma once

#include "engine/services/DesktopAnalyticsService.h"
#include "engine/services/DesktopAttributionService.h"
#include "engine/services/DesktopSocialService.h"
#include "engine/services/LocalStorePurchaseService.h"
#include "engine/services/ServiceLog.h"
#include "engine/services/SimulatedAdMediationService.h"

#include <filesystem>

namespace Engine::Services {

// The desktop set of simulated platform services, all journaling to one file in the data folder.
// Built once by the installer and kept for the whole run.
class DesktopServices {
public:
    explicit DesktopServices(const std::filesystem::path& dataFolder, UtcClock clock = WallUtcClock())
        : Journal(ServiceLog::PathIn(dataFolder), std::move(clock)),
          Analytics(Journal),
          Attribution(Journal),
          Social(Journal),
          Ads(SimulatedAdMediationService::Settings{}, &Journal),
          Purchases(&Journal)
    {
    }
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    ServiceLog Journal;
    DesktopAnalyticsService Analytics;
    DesktopAttributionService Attribution;
    DesktopSocialService Social;
    SimulatedAdMediationService Ads;
    LocalStorePurchaseService Purchases;
};

} // namespace Engine::Services
