#pragma once

#include "engine/ecs/SystemGroup.h"
#include "engine/nav/GraphMask.h"

#include <string>
#include <vector>

namespace Orv::Core {
struct SharedData;
struct WaveData;
}

namespace Orv::Battle {

// Runs the waves: starts one on a start event (its portals take part and queue their enemies), spawns the
// portals' queues at their delays, and ends the wave when every queue is done and no wave enemy is left
// alive; a lost wave stops everything, a forced completion kills every enemy. Each frame takes the first
// branch that applies: level complete or no Nexus (nothing), lost, forced, paused (nothing), start, progress.
//
// A start whose index is out of range, or one of whose listed portals lacks spawn data, is rejected before
// anything is written or activated: the error is logged and the start event is dropped.
class WaveSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void StartWave(int index);
    void PushToSpawnQueue(const Orv::Core::WaveData& wavePortalData, std::int32_t portal,
                          const std::vector<std::string>& pathGraphIds);
    void HandleWaveProgress();
    void HandlePortalSpawnProgress(std::int32_t level);
    void StopWave();
    void DisablePortal(std::int32_t portal);
    void DisableActivePortals();
    void DropStartEvents();

    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _waveStartEvent = nullptr;
    Engine::Ecs::Filter* _waveLoseEvent = nullptr;
    Engine::Ecs::Filter* _waveForceCompleteEvent = nullptr;
    Engine::Ecs::Filter* _pauseFilter = nullptr;
    Engine::Ecs::Filter* _levelDataFilter = nullptr;
    Engine::Ecs::Filter* _levelCompleteFilter = nullptr;
    Engine::Ecs::Filter* _levelWaveInProgressFilter = nullptr;
    Engine::Ecs::Filter* _portalsFilter = nullptr;
    Engine::Ecs::Filter* _portalsWithoutDelayFilter = nullptr;
    Engine::Ecs::Filter* _activePortalsFilter = nullptr;
    Engine::Ecs::Filter* _enemyAliveFilter = nullptr;
    Engine::Ecs::Filter* _nexusFilter = nullptr;
};

} // namespace Orv::Battle
