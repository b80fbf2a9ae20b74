/*
 * Looks up heroes by id and rows of a hero's level table by level or by experience.
 */
#include "core/config/CharacterHolderConfig.h"

#include "core/config/ConfigLookup.h"

namespace Orv::Core {

const CharacterLevel* CharacterConfig::GetLevel(int level) const
{
    if (const auto* row = FindFirst(_levels, [level](const CharacterLevel& l) { return l.Level() == level; })) {
        return row;
    }
    return _levels.empty() ? nullptr : &_levels.back();
}

const CharacterLevel* CharacterConfig::GetLevelDataByExp(int experience) const
{
    // Needs thresholds in ascending order. With 0, 100 and 250, experience 100 gives the first
    // row, 101 the second and 300 the last.
    for (std::size_t i = 0; i < _levels.size(); ++i) {
        if (_levels[i].ExpForLevel() >= experience) {
            return i == 0 ? &_levels[0] : &_levels[i - 1];
        }
    }
    return _levels.empty() ? nullptr : &_levels.back();
}

std::shared_ptr<CharacterConfig> CharacterHolderConfig::GetData(std::string_view id) const
{
    return FindFirst(_datas, [id](const CharacterConfig& c) { return c.Id == id; });
}

} // namespace Orv::Core
