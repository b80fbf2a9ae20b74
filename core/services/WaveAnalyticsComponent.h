#pragma once

#include "core/services/AnalyticsParams.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Orv::Core {

// The figures of the wave in progress, kept on the battle's single wave-analytics entity.
struct WaveAnalyticsComponent {
    int CurrentWave = 0;
    bool IsBossWave = false;
    std::vector<std::pair<std::string, int>> TowersCount;
    int EnemyKills = 0;
    int BossesKills = 0;
    std::int64_t WaveShootsCount = 0;
    std::int64_t WaveStartTime = 0;
    std::int64_t WaveFinishTime = 0;
    bool WasLost = false;
    float WaveProgress = 0.0f;
    AnalyticsParams::LoseReason LoseReason = AnalyticsParams::LoseReason::unknown;
    int WaveEarnedSoft = 0;
    int WaveStartNexusHp = 0;
    int WaveFinishNexusHp = 0;
};

} // namespace Orv::Core
