/*
 * Feeds analytics code with values that a test writes into public fields; apart from the three
 * currency keys, a getter returns the field's current value, so a change between two calls shows
 * on the next one.
 */
#pragma once

#include "core/services/IAnalyticsSources.h"

namespace Orv::Core::Testing {

// Figures that analytics reads from other services, set by each test.
class AnalyticsTestSources final : public IAnalyticsSources {
public:
    std::int64_t FullActivityTime() const override { return ActivityTime; }
    int WavesPassed() const override { return Waves; }
    std::vector<std::pair<std::string, int>> Resources() const override { return ProfileResources; }
    // The three currency keys are constants with no field behind them, so a test can't vary them
    // as it does the other figures.
    std::string SoftCurrencyKey() const override { return "Gold"; }
    std::string HardCurrencyKey() const override { return "Gems"; }
    std::string TowerCurrencyKeyMask() const override { return "TowerComponent"; }
    std::string ActualLevelId() const override { return LevelId; }
    DeviceFacts Device() const override { return Facts; }
    bool IsConnected() const override { return Connected; }

    std::int64_t ActivityTime = 0;
    int Waves = 0;
    std::vector<std::pair<std::string, int>> ProfileResources;
    std::string LevelId = "level_1";
    DeviceFacts Facts;
    bool Connected = true;
};

} // namespace Orv::Core::Testing
