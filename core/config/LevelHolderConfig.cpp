/*
 * Looks up levels by id and walks their playing order. The order holds only ids, so each step ends
 * in GetData, which gives null for an ordered id that has no record.
 */
#include "core/config/LevelHolderConfig.h"

#include "core/config/ConfigLookup.h"

namespace Orv::Core {

const LevelGroupData* LevelHolderConfig::GetData(std::string_view id) const
{
    return FindFirst(_datas, [id](const LevelGroupData& d) { return d.LevelId == id; });
}

const LevelGroupData* LevelHolderConfig::FirstLevel() const
{
    return _levelsOrder.empty() ? nullptr : GetData(_levelsOrder.front());
}

int LevelHolderConfig::GetLevelIndex(std::string_view id) const
{
    for (std::size_t i = 0; i < _levelsOrder.size(); ++i) {
        if (_levelsOrder[i] == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const LevelGroupData* LevelHolderConfig::GetNextLevel(std::string_view id) const
{
    if (_levelsOrder.empty()) {
        return nullptr;
    }
    auto index = GetLevelIndex(id);
    // With three levels, index 2 stays 2 since 3 < 3 fails; an unknown id has index -1 and moves
    // to 0.
    auto next = static_cast<std::size_t>(index + 1) < _levelsOrder.size() ? index + 1 : index;
    return GetData(_levelsOrder[static_cast<std::size_t>(next)]);
}

} // namespace Orv::Core
