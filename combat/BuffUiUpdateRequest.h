#pragma once

#include "engine/ecs/PackedEntity.h"

#include <string>

namespace Orv::Combat {

// Request entity for the health bars: show (WasStarted) or remove the icon of buff BuffComponent on
// Target. It waits while Target lives without a bar.
struct BuffUiUpdateRequest {
    std::string BuffComponent;
    Engine::Ecs::PackedEntity Target;
    bool WasStarted = false;
};

} // namespace Orv::Combat
