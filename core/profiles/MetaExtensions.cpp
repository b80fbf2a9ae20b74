/*
 * Checks prices against the world's resource counters and sends payments, gains and drops as
 * events. Nothing here writes to a counter: TryPay reads them through CanPay and then only sends
 * change events. The senders share one helper, which decides whether an event needs a carrier
 * entity for its reason.
 */
#include "core/profiles/MetaExtensions.h"

#include "core/profiles/DropResourceEvent.h"
#include "core/profiles/PayEvent.h"
#include "core/profiles/ReasonComponent.h"
#include "core/profiles/ResourceChangeEvent.h"
#include "core/profiles/ResourceComponent.h"
#include "core/services/Cheats.h"
#include "ecs/EcsExtensions.h"

namespace Orv::Core {

namespace {

using Ecs::EcsExtensions;

template <typename T>
void Send(Engine::Ecs::World* world, const T& event, MetaExtensions::Reason reason)
{
    // Only nullopt means no reason; an empty text still gets a carrier.
    if (!reason) {
        EcsExtensions::SendEvent(world, event);
        return;
    }
    EcsExtensions::RequireWorld(world);
    const std::int32_t carrier = world->NewEntity();
    // Stored as an own string, since the reason is only a view and the component can outlive the
    // text behind it.
    EcsExtensions::AddComponent<ReasonComponent>(carrier, world).Value = std::string(*reason);
    EcsExtensions::SendEvent(carrier, event, world);
}

} // namespace

std::int32_t MetaExtensions::GetResourceEntity(Engine::Ecs::World* world, std::string_view id)
{
    EcsExtensions::RequireWorld(world);
    auto& counters = world->GetStore<Orv::Core::ResourceComponent>();
    for (const std::int32_t entity : world->GetFilter<Engine::Ecs::Include<Orv::Core::ResourceComponent>>()) {
        if (counters.Get(entity).Id == id) {
            return entity;
        }
    }
    return -1;
}

bool MetaExtensions::CanPay(Engine::Ecs::World* world, const Price& price)
{
    if (Cheats::ALL_IS_FREE) {
        return true;
    }
    for (const auto& amount : price.ResourceAmounts) {
        const std::int32_t entity = GetResourceEntity(world, amount.ResourceId);
        // The -1 must be caught before the store is read, as it is not an entity.
        const std::int32_t held = entity == -1 ? 0 : world->GetStore<Orv::Core::ResourceComponent>().Get(entity).Value;
        if (amount.Amount > held) {
            return false;
        }
    }
    return true;
}

bool MetaExtensions::TryPay(Engine::Ecs::World* world, const Price& price, Reason reason)
{
    // Reports success without sending an event, so the counters stay as they are.
    if (Cheats::ALL_IS_FREE) {
        return true;
    }
    // The whole price is tested before the first event goes out, so a payment is never sent in
    // part.
    if (!CanPay(world, price)) {
        return false;
    }
    for (const auto& amount : price.ResourceAmounts) {
        // Negated wide: the lowest amount has no negative of its own.
        const std::int64_t negated = -static_cast<std::int64_t>(amount.Amount);
        // An amount of 5 is sent as -5. The lowest 32-bit value, -2147483648, negates to
        // 2147483648 and is capped at 2147483647 to fit the event.
        SendResourceChangeEvent(world, amount.ResourceId,
                                static_cast<std::int32_t>(std::min<std::int64_t>(negated, INT32_MAX)), reason);
    }
    return true;
}

void MetaExtensions::SendResourceChangeEvent(Engine::Ecs::World* world, std::string resourceId, std::int32_t amount,
                                             Reason reason)
{
    Send(world, ResourceChangeEvent{std::move(resourceId), amount}, reason);
}

// Neither checks the price against the counters nor sends resource changes; it only announces the
// payment.
void MetaExtensions::SendPayEvent(Engine::Ecs::World* world, const Price& price, Reason reason)
{
    Send(world, PayEvent{price}, reason);
}

void MetaExtensions::SendResourceDropEvent(Engine::Ecs::World* world, std::span<const ResourceAmount> resourceAmounts,
                                           glm::vec3 position, Reason reason)
{
    // The amounts are copied into the event, so the caller's span need not stay valid after the
    // call.
    Send(world, DropResourceEvent{std::vector<ResourceAmount>(resourceAmounts.begin(), resourceAmounts.end()), position},
         reason);
}

} // namespace Orv::Core
