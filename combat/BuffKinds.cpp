/*
 * Builds one static table that turns a kind's name or component type into function pointers
 * compiled for that kind. A configured box goes through BuffKinds::Make, which finds the entry by
 * type name and lets MakeValue fill a fresh value from the box's fields. The first look-up of any
 * sort builds the table and so also registers the kinds. Entries stay at fixed addresses from then
 * on, so callers may keep pointers to them.
 */
#include "combat/BuffKinds.h"

#include "combat/BurningDebuffComponent.h"
#include "combat/CritDebuffComponent.h"
#include "combat/DamageBuffComponent.h"
#include "combat/EnemyReturnBuffComponent.h"
#include "combat/EnemySpeedDebuff.h"
#include "combat/FreezeBuffComponent.h"
#include "combat/PoisonedDebuffComponent.h"
#include "combat/SpeedBuffComponent.h"
#include "combat/SpeedDebuffComponent.h"
#include "combat/StanDebuffComponent.h"
#include "combat/UndeadBuffComponent.h"
#include "core/config/EntityKindMarker.h"
#include "ecs/shared/BuffComponentTypes.h"

#include <array>
#include <stdexcept>

namespace Orv::Combat {

namespace {

using Orv::Ecs::IBuffComponent;

// The one float data field of a kind, if it has one.
template <typename T>
struct DataField {
    // A kind without a specialization below has no configurable field, so MakeValue rejects every
    // field name for it.
    static constexpr const char* Name = nullptr;
    static float* Of(T&) { return nullptr; }
};
template <>
struct DataField<BurningDebuffComponent> {
    static constexpr const char* Name = "TargetHpDamagePercent";
    static float* Of(BurningDebuffComponent& v) { return &v.TargetHpDamagePercent; }
};
template <>
struct DataField<CritDebuffComponent> {
    static constexpr const char* Name = "CritChanceMult";
    static float* Of(CritDebuffComponent& v) { return &v.CritChanceMult; }
};
template <>
struct DataField<PoisonedDebuffComponent> {
    static constexpr const char* Name = "SourceDamagePercent";
    static float* Of(PoisonedDebuffComponent& v) { return &v.SourceDamagePercent; }
};

// Fields that are not an object, or an empty object, give a default-constructed value. Otherwise
// each listed field has to match the kind's one data field and be numeric, or the whole value is
// refused.
template <typename T>
std::shared_ptr<const IBuffComponent> MakeValue(const Orv::Core::BoxedComponent& box)
{
    auto value = std::make_shared<T>();
    if (!box.Fields.is_object()) {
        return value;
    }
    for (const auto& [name, field] : box.Fields.items()) {
        // The null test has to come first: comparing a string with a null character pointer is
        // undefined.
        float* target = DataField<T>::Name != nullptr && name == DataField<T>::Name ? DataField<T>::Of(*value) : nullptr;
        if (target == nullptr) {
            throw std::invalid_argument(box.TypeName + " has no field '" + name + "'");
        }
        if (!field.is_number()) {
            throw std::invalid_argument(box.TypeName + "." + name + " must be a number");
        }
        *target = field.template get<float>();
    }
    return value;
}

// Lambdas without captures convert to plain function pointers, so each entry carries code typed
// for T. BuffKind gives its pointers no defaults, so every one must be set here. The name is only
// viewed, so it must outlive the table, as a literal does.
template <typename T>
BuffKind Entry(std::string_view name)
{
    Orv::Ecs::BuffComponentTypes::Register<T>();
    BuffKind kind;
    kind.Name = name;
    kind.Type = Engine::Ecs::ComponentType::Of<T>();
    kind.Make = &MakeValue<T>;
    kind.Attach = [](Engine::Ecs::World& world, std::int32_t entity, const IBuffComponent& value) {
        // Copy first: the value may live in this very store, which the add can move.
        T copy = static_cast<const T&>(value);
        world.GetStore<T>().Add(entity) = std::move(copy);
    };
    kind.Find = [](Engine::Ecs::World& world, std::int32_t entity) -> IBuffComponent* {
        return world.GetStore<T>().TryGet(entity);
    };
    // The cast to T is unchecked: the caller must pass a value of this same kind.
    kind.ReplaceData = [](Engine::Ecs::World& world, std::int32_t entity, const IBuffComponent& value) {
        T* held = world.GetStore<T>().TryGet(entity);
        if (held == nullptr) {
            return;
        }
        // Copies just the base part, which the whole-value assignment below overwrites, then puts
        // it back. A held CritChanceMult of 2 replaced by 3 ends as 3 with its old timers, effect
        // and saved value.
        const IBuffComponent bookkeeping = *held;
        *held = static_cast<const T&>(value);
        static_cast<IBuffComponent&>(*held) = bookkeeping;
    };
    return kind;
}

const std::array<BuffKind, 11>& Table()
{
    static const std::array<BuffKind, 11> table = {
        Entry<BurningDebuffComponent>("BurningDebuffComponent"),
        Entry<CritDebuffComponent>("CritDebuffComponent"),
        Entry<DamageBuffComponent>("DamageBuffComponent"),
        Entry<EnemyReturnBuffComponent>("EnemyReturnBuffComponent"),
        Entry<EnemySpeedDebuff>("EnemySpeedDebuff"),
        Entry<FreezeBuffComponent>("FreezeBuffComponent"),
        Entry<PoisonedDebuffComponent>("PoisonedDebuffComponent"),
        Entry<SpeedBuffComponent>("SpeedBuffComponent"),
        Entry<SpeedDebuffComponent>("SpeedDebuffComponent"),
        Entry<StanDebuffComponent>("StanDebuffComponent"),
        Entry<UndeadBuffComponent>("UndeadBuffComponent"),
    };
    return table;
}

} // namespace

std::span<const BuffKind> BuffKinds::All()
{
    return Table();
}

const BuffKind* BuffKinds::Find(std::string_view name)
{
    for (const auto& kind : Table()) {
        if (kind.Name == name) {
            return &kind;
        }
    }
    return nullptr;
}

const BuffKind* BuffKinds::Find(Engine::Ecs::ComponentType type)
{
    for (const auto& kind : Table()) {
        if (kind.Type == type) {
            return &kind;
        }
    }
    return nullptr;
}

std::shared_ptr<const IBuffComponent> BuffKinds::Make(const std::shared_ptr<Orv::Core::BoxedComponent>& box)
{
    if (!box) {
        return nullptr;
    }
    // The box's type name must equal a table name exactly, including case.
    const BuffKind* kind = Find(box->TypeName);
    if (kind == nullptr) {
        throw std::invalid_argument("'" + box->TypeName + "' is not a buff kind");
    }
    return kind->Make(*box);
}

void BuffKinds::MakeStores(Engine::Ecs::World& world)
{
    // The returned store is dropped; the call is made for the store it creates.
    for (const auto& kind : Table()) {
        world.GetStore(kind.Type);
    }
}

} // namespace Orv::Combat
