#include "core/config/EnemyLevelsConfig.h"

#include "engine/core/Log.h"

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
    auto level = std::make_shared<EnemyLevelData>();
    level->Level = 1;
    level->Attributes = DefaultAttributes;
    fallback->Levels.push_back(std::move(level));
    return fallback;
}

} // namespace Orv::Core
