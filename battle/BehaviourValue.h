#pragma once

#include "battle/IBehaviourComponent.h"
#include "engine/ecs/World.h"

#include <memory>

namespace Orv::Battle {

// The copy and attach operations of a behaviour value T (a plain record deriving from BehaviourValue<T>).
template <typename T>
struct BehaviourValue : IBehaviourComponent {
    std::unique_ptr<IBehaviourComponent> Clone() const override
    {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    void AttachTo(Engine::Ecs::World* world, std::int32_t entity) const override
    {
        auto& store = world->GetStore<T>();
        (store.Has(entity) ? store.Get(entity) : store.Add(entity)) = static_cast<const T&>(*this);
    }
    Engine::Ecs::ComponentType StoreType() const override { return Engine::Ecs::ComponentType::Of<T>(); }
};

} // namespace Orv::Battle
