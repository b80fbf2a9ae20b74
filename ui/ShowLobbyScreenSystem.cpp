/*
 * Queues a single screen request for the lobby at Init, carrying the world's SharedData; the
 * screen opens once that request is served, not during Init.
 */
#include "ui/ShowLobbyScreenSystem.h"

#include "core/services/SharedData.h"
#include "engine/ecs/SystemGroup.h"
#include "ui/LobbyScreen.h"
#include "ui/UiWorldExtensions.h"

namespace Orv::Ui {

void ShowLobbyScreenSystem::Init(Engine::Ecs::SystemGroup& systems)
{
    auto data = std::make_shared<LobbyScreenData>();
    data->SharedData = systems.GetShared<Orv::Core::SharedData>();
    UiWorldExtensions::ShowScreen<LobbyScreen>(systems.GetWorld(), std::move(data), false);
}

} // namespace Orv::Ui
