#pragma once

#include "core/services/AdLoadingScreenData.h"
#include "core/services/InternetFallbackComponent.h"

namespace Orv::Core {

// The screens the advertising flow opens, served by the world's screen system: the loading overlay on
// top of the current screens, and the queued popups of a missing connection.
class IAdFlowScreens {
public:
    virtual ~IAdFlowScreens() = default;
    virtual void ShowLoadingOverlay(AdLoadingScreenData data) = 0;
    virtual void ShowFallbackPopup(const InternetFallbackComponent& fallback) = 0;
    // The no-internet popup, shown for reason no_internet as a forced screen.
    virtual void ShowNoInternetPopup() = 0;
};

} // namespace Orv::Core
