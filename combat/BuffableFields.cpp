/*
 * Maps a pair of component and field names to a function that returns a reference to that float in
 * an entity's component. The lookups scan one small fixed table, so a new buffable field needs
 * only a new row there.
 */
#include "combat/BuffableFields.h"

#include "combat/CriticalStrikeDealer.h"
#include "combat/DamageDealerComponent.h"
#include "ecs/shared/SpeedComponent.h"

#include <array>

namespace Orv::Combat {

namespace {

// The member pointer is a template argument, so the lambda captures nothing and converts to the
// plain function pointer in Ref.
template <typename T, float T::*Member>
BuffableField Field(std::string_view component, std::string_view field)
{
    return BuffableField{component, field, Engine::Ecs::ComponentType::Of<T>(),
                         [](Engine::Ecs::World& world, std::int32_t entity) -> float& {
                             return world.GetStore<T>().Get(entity).*Member;
                         }};
}

const std::array<BuffableField, 4>& Table()
{
    // Built at the first call and kept until the program ends, so the spans and pointers handed
    // out stay valid.
    static const std::array<BuffableField, 4> table = {
        Field<Orv::Ecs::SpeedComponent, &Orv::Ecs::SpeedComponent::Speed>("SpeedComponent", "Speed"),
        Field<CriticalStrikeDealer, &CriticalStrikeDealer::CritChance>("CriticalStrikeDealer", "CritChance"),
        Field<CriticalStrikeDealer, &CriticalStrikeDealer::CritDamage>("CriticalStrikeDealer", "CritDamage"),
        Field<DamageDealerComponent, &DamageDealerComponent::Damage>("DamageDealerComponent", "Damage"),
    };
    return table;
}

} // namespace

std::span<const BuffableField> BuffableFields::All()
{
    return Table();
}

const BuffableField* BuffableFields::Find(std::string_view component, std::string_view field)
{
    for (const auto& entry : Table()) {
        // Both names must match exactly, case included.
        if (entry.Component == component && entry.Field == field) {
            return &entry;
        }
    }
    return nullptr;
}

bool BuffableFields::IsBuffable(std::string_view component)
{
    for (const auto& entry : Table()) {
        if (entry.Component == component) {
            return true;
        }
    }
    return false;
}

} // namespace Orv::Combat
