#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/EntityKindMarker.h"
#include "core/config/RecordFields.h"
#include "core/config/UpgradeItem.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

struct BuildingUpgradeData {
    std::shared_ptr<EntityKindMarker> BuildingType;
    // One item per level, the last the highest.
    std::vector<UpgradeItem> Levels;
    bool CanBuild = false;

    std::string BuildingName() const { return BuildingType ? BuildingType->TypeName : std::string(); }
    ORV_FIELDS(BuildingType, Levels, CanBuild)
};

// Building upgrade prices and conditions (per level).
struct BuildingsUpgradeConfig {
    std::vector<BuildingUpgradeData> BuildingUpgradeDatas;

    // Matches the marker class exactly.
    [[nodiscard]] const BuildingUpgradeData* GetData(std::string_view buildingType) const;
    // The item granting that level; with checkOverflow a level above the highest asks for the highest.
    bool TryGetBuildingLevelData(std::string_view buildingType, int level, bool checkOverflow,
                                 const UpgradeItem*& data) const;

    ORV_FIELDS(BuildingUpgradeDatas)
};

struct BuildingLevel {
    std::int32_t Level = 0;
    std::string ViewTemplate;

    ORV_FIELDS(Level, ViewTemplate)
};

struct BuildingViewData {
    std::shared_ptr<EntityKindMarker> BuildingType;
    std::string Icon;
    std::vector<BuildingLevel> ViewLevels;

    [[nodiscard]] const BuildingLevel* GetLevelView(int level) const;
    ORV_FIELDS(BuildingType, Icon, ViewLevels)
};

// Building views by level (global).
struct BuildingsViewConfig {
    std::vector<BuildingViewData> BuildingViewDatas;

    // Matches the bare class name: a name with a namespace never matches.
    [[nodiscard]] const BuildingViewData* GetData(std::string_view type) const;
    ORV_FIELDS(BuildingViewDatas)
};

} // namespace Orv::Core
