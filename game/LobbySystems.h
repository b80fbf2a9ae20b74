#pragma once

#include "core/LobbyWorldStarter.h"
#include "game/SceneScreensTable.h"

namespace Orv::Game {

// The lobby world's systems: the lobby screen's opener, then the screen system.
class LobbySystems final : public SceneScreensTable<Orv::Core::ILobbySystems> {
public:
    using SceneScreensTable::SceneScreensTable;
    void AddSystems(Engine::Ecs::SystemGroup& update) override;
};

} // namespace Orv::Game
