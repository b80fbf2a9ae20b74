#pragma once

#include "engine/ecs/PackedEntity.h"

#include <string>

namespace Orv::Ecs {

// The common face of the components that buffs add to an entity; runtime-typed code reaches them
// through it once their type is registered with BuffComponentTypes. Every buff kind carries the same
// bookkeeping of the buffs of its kind on one target: one saved value, one timer, one trigger, one effect.
class IBuffComponent {
public:
    virtual ~IBuffComponent() = default;
    IBuffComponent() = default;
    IBuffComponent(const IBuffComponent&) = default;
    IBuffComponent& operator=(const IBuffComponent&) = default;

    // The buff's effect entity; empty without one.
    Engine::Ecs::PackedEntity VfxEntity;
    // Value buffs: the changed field's value before the buff, written back when the buff ends.
    float SaveValue = 0.0f;
    // Value buffs: the name of the changed float field of the affected component.
    std::string FieldName;
    // The timer of a buff that ends by time; empty for one that ends by attacker.
    Engine::Ecs::PackedEntity CooldownTimer;
    // The trigger of a periodic buff; empty for the others.
    Engine::Ecs::PackedEntity TriggerTimer;
};

} // namespace Orv::Ecs
