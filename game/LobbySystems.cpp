/*
 * Adds to the lobby's update group the system that opens the lobby screen, then the general screen
 * system.
 */
#include "game/LobbySystems.h"

#include "engine/ecs/SystemGroup.h"
#include "ui/ScreenSystem.h"
#include "ui/ShowLobbyScreenSystem.h"

namespace Orv::Game {

void LobbySystems::AddSystems(Engine::Ecs::SystemGroup& update)
{
    update.Add<Orv::Ui::ShowLobbyScreenSystem>();
    update.Add<Orv::Ui::ScreenSystem>();
}

} // namespace Orv::Game
