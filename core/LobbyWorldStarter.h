#pragma once

#include "core/SceneWorldStarter.h"

namespace Orv::Core {

// The lobby world's system table: game/ binds it for the lobby's starter.
class ILobbySystems : public ISceneSystems {
public:
    // The update group's systems, in order: the one that shows the lobby screen, then the screen system.
    virtual void AddSystems(Engine::Ecs::SystemGroup& update) = 0;
};

// The lobby scene's starter: at its first frame, without waiting for start-up, a world of two systems that
// shows the lobby screen and serves its requests.
class LobbyWorldStarter final : public SceneWorldStarter {
public:
    LobbyWorldStarter();
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    ISceneSystems& SystemTable() override { return *_systemTable; }
    void AddSystems(SceneGroup group, Engine::Ecs::SystemGroup& systems) override;

private:
    ILobbySystems* _systemTable = nullptr;
};

} // namespace Orv::Core
