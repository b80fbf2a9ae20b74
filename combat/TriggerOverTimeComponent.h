#pragma once

#include "ecs/shared/IBuffComponent.h"
#include "ecs/shared/Owner.h"
#include "engine/ecs/PackedEntity.h"

#include <memory>

namespace Orv::Combat {

struct BuffKind;

// The trigger entity of a periodic buff: every FrameDuration seconds, while Target still holds a
// component of Kind, it makes a tick entity holding a copy of BuffComponent.
struct TriggerOverTimeComponent {
    Engine::Ecs::PackedEntity Source;
    Engine::Ecs::PackedEntity Target;
    float FrameDuration = 0.0f;
    // The data template copied onto each tick, and its kind.
    std::shared_ptr<const Orv::Ecs::IBuffComponent> BuffComponent;
    const BuffKind* Kind = nullptr;
    Orv::Ecs::Owner Owner = Orv::Ecs::Owner::None;
};

} // namespace Orv::Combat
