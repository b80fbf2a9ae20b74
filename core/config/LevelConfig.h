#pragma once

#include "core/config/BuildingsConfig.h"
#include "core/config/ConfigJson.h"
#include "core/config/OutpostConfig.h"
#include "core/config/ProfileConfigs.h"
#include "core/config/RecordFields.h"
#include "core/config/TowerConfig.h"
#include "core/config/WaveConfig.h"

#include <memory>
#include <vector>

namespace Orv::Core {

// One level's configuration, loaded by address at battle start.
struct LevelConfig {
    std::shared_ptr<Orv::Core::PlayerProfileConfig> PlayerProfileConfig;
    // Wave k (from 0) is the one started after k passed waves.
    std::vector<std::shared_ptr<WaveConfig>> Waves;
    std::shared_ptr<Orv::Core::OutpostHolderConfig> OutpostHolderConfig;
    std::shared_ptr<Orv::Core::NexusLevelsConfig> NexusLevelsConfig;
    std::shared_ptr<Orv::Core::TowerLevelsConfig> TowerLevelsConfig;
    std::shared_ptr<Orv::Core::BuildingsUpgradeConfig> BuildingsUpgradeConfig;

    ORV_FIELDS(PlayerProfileConfig, Waves, OutpostHolderConfig, NexusLevelsConfig, TowerLevelsConfig,
               BuildingsUpgradeConfig)
};

} // namespace Orv::Core
