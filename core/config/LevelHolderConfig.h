#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/RecordFields.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

// One level of the level list.
struct LevelGroupData {
    std::string LevelId;
    std::string SceneReference;
    std::string LevelConfigPath;

    ORV_FIELDS(LevelId, SceneReference, LevelConfigPath)
};

// The levels, their scenes and their playing order.
struct LevelHolderConfig {
    std::vector<LevelGroupData> _datas;
    std::vector<std::string> _levelsOrder;

    const std::vector<std::string>& MapLevels() const { return _levelsOrder; }
    [[nodiscard]] const LevelGroupData* GetData(std::string_view id) const;
    const LevelGroupData* FirstLevel() const;
    [[nodiscard]] int GetLevelIndex(std::string_view id) const;
    // The level after id in the order; the last level is its own next, an unknown id gives the first.
    [[nodiscard]] const LevelGroupData* GetNextLevel(std::string_view id) const;

    ORV_FIELDS(_datas, _levelsOrder)
};

} // namespace Orv::Core
