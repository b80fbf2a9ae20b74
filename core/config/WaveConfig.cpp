/*
 * Labels a spawn entry: Count 3 and Delay 1.5 give 'orc'x3_1.5sec.
 */
#include "core/config/WaveConfig.h"

#include <fmt/format.h>

namespace Orv::Core {

std::string PortalSpawnData::DisplayName() const
{
    return fmt::format("'{0}'x{1}_{2}sec", EnemyId, Count, Delay);
}

} // namespace Orv::Core
