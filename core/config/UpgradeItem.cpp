/*
 * Builds an upgrade's level label; a null or non-building Item gives "No Level".
 */
#include "core/config/UpgradeItem.h"

namespace Orv::Core {

std::string UpgradeItem::LevelInfo() const
{
    if (auto building = std::dynamic_pointer_cast<BuildingContent>(Item)) {
        return std::to_string(building->Level);
    }
    return "No Level";
}

} // namespace Orv::Core
