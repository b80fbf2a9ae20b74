#pragma once

#include "core/services/AnalyticsParams.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/ISystem.h"
#include "engine/ecs/World.h"

#include <cstdint>

namespace Orv::Core {
struct SharedData;
class AnalyticsManager;
} // namespace Orv::Core

namespace Orv::Battle {

// Turns the battle's one-frame events into analytics events: keeps the running wave's figures on the
// world's single WaveAnalyticsComponent entity and the session figures in the manager's data, and saves
// those after a wave start, a won or lost wave, a reported level start and each outpost capture. Once the
// level is complete only its finish is still reported. The level start waits until the hero's and the
// Nexus's health have both been seen, so its report carries real figures. Without an analytics manager
// the system does nothing.
class AnalyticsSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    std::int32_t _waveEntity = -1;
    bool _wasPlayerHealthInited = false;
    bool _wasNexusHealthInited = false;

    Engine::Ecs::Filter* _levelComplete = nullptr;
    Engine::Ecs::Filter* _levelCompleted = nullptr;
    Engine::Ecs::Filter* _levelStarted = nullptr;
    Engine::Ecs::Filter* _level = nullptr;
    Engine::Ecs::Filter* _waveInProgress = nullptr;
    Engine::Ecs::Filter* _waveStart = nullptr;
    Engine::Ecs::Filter* _waveComplete = nullptr;
    Engine::Ecs::Filter* _waveLose = nullptr;
    Engine::Ecs::Filter* _waveUiUpdate = nullptr;
    Engine::Ecs::Filter* _enemyDeath = nullptr;
    Engine::Ecs::Filter* _playerDeath = nullptr;
    Engine::Ecs::Filter* _playerLevelUp = nullptr;
    Engine::Ecs::Filter* _playerHealth = nullptr;
    Engine::Ecs::Filter* _nexusHealth = nullptr;
    Engine::Ecs::Filter* _playerAttacked = nullptr;
    Engine::Ecs::Filter* _resourceChange = nullptr;
    Engine::Ecs::Filter* _build = nullptr;
    Engine::Ecs::Filter* _buildingRemoved = nullptr;
    Engine::Ecs::Filter* _nexusUpgraded = nullptr;
    Engine::Ecs::Filter* _teleported = nullptr;
    Engine::Ecs::Filter* _crystalicTowers = nullptr;
    Engine::Ecs::Filter* _subzeroTowers = nullptr;
    Engine::Ecs::Filter* _teslaTowers = nullptr;
    Engine::Ecs::Filter* _bubbleExpanded = nullptr;
    Engine::Ecs::Filter* _outpostCaptured = nullptr;

    Orv::Core::AnalyticsManager* Manager() const;
    void ReportFrame(Orv::Core::AnalyticsManager& manager);
    void ReportResources(Orv::Core::AnalyticsManager& manager);
    void ReportBuildings(Orv::Core::AnalyticsManager& manager);
    void StartWave(Orv::Core::AnalyticsManager& manager);
    void FinishWave(Orv::Core::AnalyticsManager& manager, bool lost, Orv::Core::AnalyticsParams::LoseReason reason);
    bool IsBossWave() const;
};

} // namespace Orv::Battle
