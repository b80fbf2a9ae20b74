#pragma once

#include "core/services/AnalyticsParams.h"
#include "core/services/IAdController.h"

#include <functional>

namespace Orv::Core {

// The data of the loading overlay shown while a rewarded video loads.
struct AdLoadingScreenData {
    static constexpr AnalyticsParams::GameScreenShowReason ShowReason = AnalyticsParams::GameScreenShowReason::loading;
    static constexpr AnalyticsParams::GameScreenType ScreenType = AnalyticsParams::GameScreenType::forced;

    IAdController* AdController = nullptr;
    std::function<void()> OnLoad;

    // What the overlay does when it initialises: load, and once loading has ended close itself and
    // then hand over to OnLoad.
    static void BeginLoading(const AdLoadingScreenData& data, std::function<void()> closeScreen)
    {
        if (data.AdController == nullptr) {
            return;
        }
        data.AdController->TryLoadAd([close = std::move(closeScreen), onLoad = data.OnLoad] {
            if (close) {
                close();
            }
            if (onLoad) {
                onLoad();
            }
        });
    }
};

} // namespace Orv::Core
