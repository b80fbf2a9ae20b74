/*
 * Finds an enemy by exact id, skipping null entries; the result shares ownership with the table.
 */
#include "core/config/EnemiesConfig.h"

#include "core/config/ConfigLookup.h"

namespace Orv::Core {

std::shared_ptr<EnemyTypeConfig> EnemiesConfig::GetEnemy(std::string_view id) const
{
    return FindFirst(_enemiesViewConfigs, [id](const EnemyTypeConfig& c) { return c.Data.Id == id; });
}

} // namespace Orv::Core
