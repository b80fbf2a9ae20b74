/*
 * Keeps the list of won levels free of duplicates by searching it before each append, so winning a
 * level again changes nothing.
 */
#include "core/profiles/MetaData.h"

#include <algorithm>

namespace Orv::Core {

bool MetaData::IsLevelCompleted(const std::string& id) const
{
    return std::find(LevelsCompleted.begin(), LevelsCompleted.end(), id) != LevelsCompleted.end();
}

bool MetaData::AddLevelCompleted(const std::string& id)
{
    if (IsLevelCompleted(id)) {
        return false;
    }
    LevelsCompleted.push_back(id);
    return true;
}

} // namespace Orv::Core
