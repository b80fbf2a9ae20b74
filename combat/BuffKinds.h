#pragma once

// The eleven buff kinds, known by name from the start: a kind named in configuration is found whether or
// not any world has stored it yet, and every kind is registered with the toolkit's BuffComponentTypes as
// soon as the table is first asked for. Each entry reaches its kind's store with typed code, so buff code
// that only holds a kind (from a configured template) attaches, reads and replaces values without a
// virtual call per field and without copying through boxes.

#include "ecs/shared/IBuffComponent.h"
#include "engine/ecs/ComponentType.h"
#include "engine/ecs/World.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Orv::Core {
struct BoxedComponent;
}

namespace Orv::Combat {

struct BuffKind {
    std::string_view Name;
    Engine::Ecs::ComponentType Type;
    // The value a configured box describes: the kind's data field set from the box, the bookkeeping
    // empty. Raises std::invalid_argument naming the kind and the field when the box names a field the
    // kind lacks or holds a value of the wrong type.
    std::shared_ptr<const Orv::Ecs::IBuffComponent> (*Make)(const Orv::Core::BoxedComponent& box);
    // Attaches a copy of `value` (of this kind) to an entity that holds none.
    void (*Attach)(Engine::Ecs::World& world, std::int32_t entity, const Orv::Ecs::IBuffComponent& value);
    // The held value, or null; valid until this kind's store changes.
    Orv::Ecs::IBuffComponent* (*Find)(Engine::Ecs::World& world, std::int32_t entity);
    // Replaces the held value's data by `value`'s, keeping its bookkeeping; nothing when none is held.
    void (*ReplaceData)(Engine::Ecs::World& world, std::int32_t entity, const Orv::Ecs::IBuffComponent& value);

    bool Has(Engine::Ecs::World& world, std::int32_t entity) const { return world.GetStore(Type).Has(entity); }
    void Remove(Engine::Ecs::World& world, std::int32_t entity) const { world.GetStore(Type).Remove(entity); }
};

class BuffKinds {
public:
    static std::span<const BuffKind> All();
    // Null for a name that is not a buff kind.
    static const BuffKind* Find(std::string_view name);
    static const BuffKind* Find(Engine::Ecs::ComponentType type);
    // The value of a configured box: null for a null box; raises std::invalid_argument for a box of no
    // buff kind, or see BuffKind::Make.
    static std::shared_ptr<const Orv::Ecs::IBuffComponent> Make(const std::shared_ptr<Orv::Core::BoxedComponent>& box);
    // Makes the stores of every kind in the world, so that a look-up by kind never misses.
    static void MakeStores(Engine::Ecs::World& world);
};

} // namespace Orv::Combat
