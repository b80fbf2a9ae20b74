#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/Content.h"

#include <memory>
#include <string>
#include <vector>

namespace Orv::Core {

// Start content of a new meta profile (global).
struct MetaProfileConfig {
    std::string StartCharacterId;
    std::vector<std::shared_ptr<Content>> MetaStartContent;

    void ReadJson(JsonObject& json)
    {
        json.Field("StartCharacterId", StartCharacterId);
        json.Field("MetaStartContent", MetaStartContent);
    }
};

// Start content of a new battle profile and the hero's fog effect (per level).
struct PlayerProfileConfig {
    std::vector<std::shared_ptr<Content>> PlayerStartContent;
    std::string _fogAroundPlayer;

    const std::string& FogAroundPlayer() const { return _fogAroundPlayer; }
    void ReadJson(JsonObject& json)
    {
        json.Field("PlayerStartContent", PlayerStartContent);
        json.Field("_fogAroundPlayer", _fogAroundPlayer);
    }
};

} // namespace Orv::Core
