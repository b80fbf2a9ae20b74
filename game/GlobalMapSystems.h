#pragma once

#include "core/GlobalMapWorldStarter.h"
#include "game/SceneScreensTable.h"

namespace Orv::Game {

// The map world's systems: the map with its screens, the map's music, then the screen system.
class GlobalMapSystems final : public SceneScreensTable<Orv::Core::IGlobalMapSystems> {
public:
    using SceneScreensTable::SceneScreensTable;
    void AddSystems(Engine::Ecs::SystemGroup& update, Orv::Core::GlobalMapController* controller,
                    const std::string& actualLevelId, Orv::Core::AudioManager& audio,
                    const std::string& musicKey) override;
};

} // namespace Orv::Game
