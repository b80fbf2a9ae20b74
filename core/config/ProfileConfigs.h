#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/Content.h"
#include "core/config/RecordFields.h"

#include <memory>
#include <string>
#include <vector>

namespace Orv::Core {

// Start content of a new meta profile (global).
struct MetaProfileConfig {
    std::string StartCharacterId;
    std::vector<std::shared_ptr<Content>> MetaStartContent;

    ORV_FIELDS(StartCharacterId, MetaStartContent)
};

// Start content of a new battle profile and the hero's fog effect (per level).
struct PlayerProfileConfig {
    std::vector<std::shared_ptr<Content>> PlayerStartContent;
    std::string _fogAroundPlayer;

    const std::string& FogAroundPlayer() const { return _fogAroundPlayer; }
    ORV_FIELDS(PlayerStartContent, _fogAroundPlayer)
};

} // namespace Orv::Core
