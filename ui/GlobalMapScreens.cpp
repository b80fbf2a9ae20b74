/*
 * Builds the data for the map and loading screens and hands it to the world as show requests.
 */
#include "ui/GlobalMapScreens.h"

#include "core/services/SharedData.h"
#include "core/services/SoundType.h"
#include "ui/GlobalMapScreen.h"
#include "ui/ScreenController.h"
#include "ui/UiWorldExtensions.h"

namespace Orv::Ui {

void GlobalMapScreens::ShowMapScreen()
{
    auto data = std::make_shared<CommonScreenData>();
    data->SharedData = _sharedData;
    UiWorldExtensions::ShowScreen<GlobalMapScreen>(_world, std::move(data), false);
}

void GlobalMapScreens::StartLevel(const std::string& sceneReference)
{
    // Neither the shared data nor its screen controller is checked, so both must be set before a
    // level is started.
    _sharedData->ScreenController->PlayUiSound(Orv::Core::SoundType::Click);
    auto loading = std::make_shared<LoadingScreenData>();
    loading->SceneReference = sceneReference;
    UiWorldExtensions::ShowLoadingScreen(_world, std::move(loading));
}

} // namespace Orv::Ui
