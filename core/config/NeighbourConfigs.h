#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/ConfigTypes.h"
#include "core/config/PerkLevelsConfig.h"
#include "core/config/QuestsConfig.h"
#include "core/config/RecordFields.h"

#include <memory>
#include <string>
#include <vector>

namespace Orv::Core {

// A configuration record that another area reads in full; the storage keeps its JSON until then, having
// checked only that it is an object, as each of these files holds.
struct RawConfig {
    nlohmann::json Json;

    void ReadRawJson(const JsonValue& value)
    {
        if (!value.Value.is_object()) {
            value.Fail("expected an object, got " + value.TypeName());
        }
        Json = value.Value;
    }
};

// Path-finding and path-display settings.
struct NavigationConfig {
    std::uint32_t GridGraphMask = 0;
    bool UseConstrainInsideGridGraph = false;
    float ProgressLerpTime = 0.0F;
    float HiddenProgress = 0.0F;
    float ShownProgress = 0.0F;
    float ActiveProgress = 0.0F;
    std::string WaveActivePathMinimapMaterial;
    std::string WaveInactivePathMinimapMaterial;

    ORV_FIELDS(GridGraphMask, UseConstrainInsideGridGraph, ProgressLerpTime, HiddenProgress, ShownProgress,
               ActiveProgress, WaveActivePathMinimapMaterial, WaveInactivePathMinimapMaterial)
};

// The hero's abilities; their kinds are read by the hero area.
struct AbilitiesHolderConfig : RawConfig {
    // Every ability's icon address, in list order (a new list on every call).
    [[nodiscard]] std::vector<std::string> GetSprites() const;
};

// The perk catalogue; its records are read by the perks area, which receives the perk level table here.
struct PerksConfig : RawConfig {
    std::shared_ptr<const Orv::Core::PerkLevelsConfig> PerkLevels;
    void InitPerkLevels(std::shared_ptr<const Orv::Core::PerkLevelsConfig> levels) { PerkLevels = std::move(levels); }
};

using TutorialsConfig = RawConfig;
using DialogueConfig = RawConfig;

} // namespace Orv::Core
