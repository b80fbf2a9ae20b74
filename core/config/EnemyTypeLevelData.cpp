/*
 * Searches one enemy's levels by their Level value, not by their position in the list.
 */
#include "core/config/EnemyTypeLevelData.h"

#include <stdexcept>

namespace Orv::Core {

const EnemyLevelData* EnemyTypeLevelData::GetLevel(int level) const
{
    for (const auto& entry : Levels) {
        if (entry && entry->Level == level) {
            // The entry keeps ownership, so the pointer must not outlive it.
            return entry.get();
        }
    }
    return nullptr;
}

std::shared_ptr<CombatAttributes> EnemyTypeLevelData::GetCombatAttributes(int level) const
{
    // An empty list throws, whereas a missing level in a filled list gives null.
    if (Levels.empty()) {
        throw std::runtime_error("There isn't combat attributes for enemy '" + EnemyId + "'!");
    }
    const auto* entry = GetLevel(level);
    return entry != nullptr ? entry->Attributes : nullptr;
}

} // namespace Orv::Core
