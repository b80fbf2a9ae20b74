/*
 * Fills the map world's update group with its systems, handing the map system its controller,
 * level id and screens and the audio system its music key.
 */
#include "game/GlobalMapSystems.h"

#include "core/GlobalMapSystem.h"
#include "core/services/AudioSystem.h"
#include "engine/ecs/SystemGroup.h"
#include "ui/GlobalMapScreens.h"
#include "ui/ScreenSystem.h"

#include <memory>

namespace Orv::Game {

void GlobalMapSystems::AddSystems(Engine::Ecs::SystemGroup& update, Orv::Core::GlobalMapController* controller,
                                  const std::string& actualLevelId, Orv::Core::AudioManager& audio,
                                  const std::string& musicKey)
{
    // The screens are built from the group's own world and SharedData, and the map system receives
    // their ownership.
    update.Add<Orv::Core::GlobalMapSystem>(
        controller, actualLevelId,
        std::make_unique<Orv::Ui::GlobalMapScreens>(update.GetWorld(), update.GetShared<Orv::Core::SharedData>()));
    update.Add<Orv::Core::AudioSystem>(audio, musicKey);
    update.Add<Orv::Ui::ScreenSystem>();
}

} // namespace Orv::Game
