/*
 * Turns pay requests into payments: Init caches the world and the request filter, and Run hands
 * affordable prices to MetaExtensions together with the reason text found on the same entity, if
 * there is one.
 */
#include "core/profiles/PaySystem.h"

#include "core/profiles/MetaExtensions.h"
#include "core/profiles/PayEvent.h"
#include "core/profiles/ReasonComponent.h"
#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {

using namespace Engine::Ecs;

void PaySystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _payEvent = &_world->GetFilter<Include<PayEvent>>(512);
}

void PaySystem::Run(SystemGroup&)
{
    auto& pays = _world->GetStore<PayEvent>();
    auto& reasons = _world->GetStore<ReasonComponent>();
    for (const std::int32_t entity : *_payEvent) {
        const Price& price = pays.Get(entity).PriceToPay;
        const bool hasReason = reasons.Has(entity);
        // A price the player cannot pay is dropped with its request.
        if (MetaExtensions::CanPay(_world, price)) {
            static_cast<void>(MetaExtensions::TryPay(
                _world, price, hasReason ? MetaExtensions::Reason(reasons.Get(entity).Value) : std::nullopt));
        }
        // The reason is removed for paid and dropped requests alike, because one left behind would
        // keep the entity past the event clean-up.
        if (hasReason) {
            reasons.Remove(entity);
        }
    }
}

} // namespace Orv::Core
