/*
 * Turns the advertising flow's calls into screen requests on one world: the overlay as a request
 * entity made here, the popups through UiWorldExtensions.
 */
#include "ui/AdFlowScreens.h"

#include "ui/InfoPopup.h"
#include "ui/UiWorldExtensions.h"

namespace Orv::Ui {

void AdFlowScreens::ShowLoadingOverlay(Orv::Core::AdLoadingScreenData data)
{
    // The data is wrapped in a record because the request carries an IScreenData.
    Orv::Ecs::EcsExtensions::CreateEntityWith(
        _world, ShowScreenRequest{ScreenClass{AdLoadingScreenClass}, std::make_shared<AdLoadingScreenRecord>(std::move(data)),
                                  true, false});
}

void AdFlowScreens::ShowFallbackPopup(const Orv::Core::InternetFallbackComponent& fallback)
{
    // The cast is unchecked, so the fallback's ScreenData has to hold an IScreenData.
    UiWorldExtensions::ShowPopup(_world, ScreenClass{fallback.PopupType},
                                 std::static_pointer_cast<IScreenData>(fallback.ScreenData), false);
}

void AdFlowScreens::ShowNoInternetPopup()
{
    auto data = std::make_shared<InfoPopupData>();
    data->SharedData = _sharedData;
    data->Reason = GameScreenShowReason::no_internet;
    data->Type = GameScreenType::forced;
    UiWorldExtensions::ShowPopup<NoInternetPopup>(_world, std::move(data), false);
}

} // namespace Orv::Ui
