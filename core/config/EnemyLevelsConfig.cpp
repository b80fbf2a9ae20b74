#include "core/config/EnemyLevelsConfig.h"

#include "engine/core/Log.h"

#include <stdexcept>
#include <string>

namespace Orv::Core {

std::shared_ptr<EnemyTypeLevelData> EnemyLevelsConfig::GetData(std::string_view id) const
{
    if (Levels) {
        for (const auto& entry : *Levels) {
            if (entry && entry->EnemyId == id) {
                return entry;
            }
        }
    }
    Engine::Core::Log::Error("No level data for enemy:{}. Will return default!", id);
    auto fallback = std::make_shared<EnemyTypeLevelData>();
    fallback->EnemyId = std::string(id);
    // The fallback has level 1 only, so asking it for level 2 finds nothing. Its attributes are
    // shared with the table and may be null, and its attack stays null.
    auto level = std::make_shared<EnemyLevelData>();
    level->Level = 1;
    level->Attributes = DefaultAttributes;
    fallback->Levels.push_back(std::move(level));
    return fallback;
}

void EnemyLevelsConfig::RequireAttackTypes() const
{
    if (!Levels) {
        return;
    }
    for (const auto& entry : *Levels) {
        if (!entry) {
            continue;
        }
        for (const auto& level : entry->Levels) {
            // Null rows are passed over; only an existing row without an attack raises the error.
            if (level && !level->Attack) {
                throw std::runtime_error("[Enemy levels]: the enemy " + entry->EnemyId + " at level " +
                                         std::to_string(level->Level) +
                                         " has no attack type (a null attack cannot be spawned)");
            }
        }
    }
}

} // namespace Orv::Core
