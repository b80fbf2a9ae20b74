#pragma once

#include "core/SceneWorldStarter.h"

#include <string>

namespace Orv::Core {

class AudioManager;
class GlobalMapController;

// The map world's system table: game/ binds it for the map's starter.
class IGlobalMapSystems : public ISceneSystems {
public:
    // The update group's systems, in order: GlobalMapSystem for the controller and the level to play now,
    // the audio system that plays the map's music (and stops it when the world goes), the screen system.
    virtual void AddSystems(Engine::Ecs::SystemGroup& update, GlobalMapController* controller,
                            const std::string& actualLevelId, AudioManager& audio, const std::string& musicKey) = 0;
};

// The map scene's starter: waits for the end of start-up, then runs a world of the map, its music and its
// screens.
class GlobalMapWorldStarter final : public SceneWorldStarter {
public:
    GlobalMapWorldStarter();
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    ISceneSystems& SystemTable() override { return *_systemTable; }
    void BeforeGroups() override;
    void AddSystems(SceneGroup group, Engine::Ecs::SystemGroup& systems) override;

private:
    std::string _musicKey;
    GlobalMapController* _controller = nullptr;
    AudioManager* _audioManager = nullptr;
    IGlobalMapSystems* _systemTable = nullptr;
    std::string _actualLevel;
};

} // namespace Orv::Core
