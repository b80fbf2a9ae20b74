#pragma once

// The components a value buff may change, with their float fields by name: SpeedComponent (Speed),
// CriticalStrikeDealer (CritChance, CritDamage) and DamageDealerComponent (Damage). The components stay
// plain values: the table holds one typed accessor per field instead of any interface on them.

#include "engine/ecs/ComponentType.h"
#include "engine/ecs/World.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace Orv::Combat {

struct BuffableField {
    std::string_view Component;
    std::string_view Field;
    Engine::Ecs::ComponentType Type;
    // The field of the entity's component, which the entity must hold.
    float& (*Ref)(Engine::Ecs::World& world, std::int32_t entity);
};

class BuffableFields {
public:
    static std::span<const BuffableField> All();
    // Null when the component is not buffable or has no float field of that name.
    static const BuffableField* Find(std::string_view component, std::string_view field);
    static bool IsBuffable(std::string_view component);
};

} // namespace Orv::Combat
