#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/ConfigTypes.h"
#include "core/config/PerkLevelsConfig.h"

#include <memory>
#include <string>
#include <vector>

namespace Orv::Core {

// A configuration record that another area reads in full; the storage keeps its JSON until then.
struct RawConfig {
    nlohmann::json Json;

    void ReadJson(JsonObject& json)
    {
        Json = json.Value().Value;
        json.AllowAll();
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

    void ReadJson(JsonObject& json)
    {
        json.Field("GridGraphMask", GridGraphMask);
        json.Field("UseConstrainInsideGridGraph", UseConstrainInsideGridGraph);
        json.Field("ProgressLerpTime", ProgressLerpTime);
        json.Field("HiddenProgress", HiddenProgress);
        json.Field("ShownProgress", ShownProgress);
        json.Field("ActiveProgress", ActiveProgress);
        json.Field("WaveActivePathMinimapMaterial", WaveActivePathMinimapMaterial);
        json.Field("WaveInactivePathMinimapMaterial", WaveInactivePathMinimapMaterial);
    }
};

// The hero's abilities; their kinds are read by the hero area.
struct AbilitiesHolderConfig : RawConfig {
    // Every ability's icon address, in list order (a new list on every call).
    std::vector<std::string> GetSprites() const;
};

// The perk catalogue; its records are read by the perks area, which receives the perk level table here.
struct PerksConfig : RawConfig {
    std::shared_ptr<const Orv::Core::PerkLevelsConfig> PerkLevels;
    void InitPerkLevels(std::shared_ptr<const Orv::Core::PerkLevelsConfig> levels) { PerkLevels = std::move(levels); }
};

using QuestsConfig = RawConfig;
using TutorialsConfig = RawConfig;
using DialogueConfig = RawConfig;

} // namespace Orv::Core
