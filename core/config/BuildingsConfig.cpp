/*
 * Finds a building's upgrade and view records by marker kind, then the entry for a level inside
 * them. Level lookups compare the stored level number, not the position in the list.
 */
#include "core/config/BuildingsConfig.h"

#include "core/config/ConfigLookup.h"

namespace Orv::Core {

const BuildingUpgradeData* BuildingsUpgradeConfig::GetData(std::string_view buildingType) const
{
    return FindFirst(BuildingUpgradeDatas,
                     [buildingType](const BuildingUpgradeData& d) { return IsKind(d.BuildingType, buildingType); });
}

bool BuildingsUpgradeConfig::TryGetBuildingLevelData(std::string_view buildingType, int level, bool checkOverflow,
                                                     const UpgradeItem*& data) const
{
    // Cleared first, so that each false return leaves the caller with null.
    data = nullptr;
    const auto* d = GetData(buildingType);
    // An unconfigured kind has no levels to offer.
    if (d == nullptr || d->Levels.empty()) {
        return false;
    }
    // Without building content in the last item, top stays equal to level and no clamping happens.
    int top = level;
    if (auto last = std::dynamic_pointer_cast<BuildingContent>(d->Levels.back().Item)) {
        top = last->Level;
    }
    // With levels 1 to 5, a request for 7 becomes 5 under checkOverflow; without it 7 stays,
    // matches nothing and returns false.
    int wanted = checkOverflow && top < level ? top : level;
    for (const auto& item : d->Levels) {
        if (auto building = std::dynamic_pointer_cast<BuildingContent>(item.Item); building && building->Level == wanted) {
            data = &item;
            return true;
        }
    }
    return false;
}

const BuildingLevel* BuildingViewData::GetLevelView(int level) const
{
    return FindFirst(ViewLevels, [level](const BuildingLevel& l) { return l.Level == level; });
}

const BuildingViewData* BuildingsViewConfig::GetData(std::string_view type) const
{
    return FindFirst(BuildingViewDatas, [type](const BuildingViewData& d) { return IsKind(d.BuildingType, type); });
}

} // namespace Orv::Core
