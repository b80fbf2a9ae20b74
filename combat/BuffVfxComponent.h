#pragma once

#include "engine/ecs/PackedEntity.h"

#include <string>

namespace Orv::Combat {

// The effect entity of a buff: the entity the effect stays on and the address of its view template.
struct BuffVfxComponent {
    Engine::Ecs::PackedEntity Target;
    std::string Template;
};

} // namespace Orv::Combat
