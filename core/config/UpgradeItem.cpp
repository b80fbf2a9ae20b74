#include "core/config/UpgradeItem.h"

namespace Orv::Core {

std::string UpgradeItem::LevelInfo() const
{
    if (auto building = std::dynamic_pointer_cast<BuildingContent>(Item)) {
        return std::to_string(building->Level);
    }
    return "No Level";
}

void UpgradeItem::ReadJson(JsonObject& json)
{
    json.Field("Item", Item);
    json.Field("Condition", Condition);
    json.Field("Price", Price);
}

} // namespace Orv::Core
