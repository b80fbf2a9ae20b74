#pragma once

#include "ecs/events/EventBox.h"
#include "ecs/events/IEventData.h"
#include "ecs/events/PackedEventComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/ecs/NullReferenceException.h"
#include "engine/ecs/WorldDestroyedException.h"
#include "engine/ecs/PackedEntity.h"
#include "engine/ecs/World.h"

#include <span>
#include <vector>

namespace Orv::Ecs {

using Engine::Ecs::PackedEntity;
using Engine::Ecs::World;

// The usual road to components and events. Operations on one entity take the id first and the world
// second; the event sends take the world first, except the forms aimed at an entity id. Component
// access is unchecked: callers test with Has where presence is not certain.
class EcsExtensions {
public:
    template <typename T>
    static T& AddComponent(std::int32_t entity, World* world)
    {
        return Store<T>(world).Add(entity);
    }

    template <typename T>
    [[nodiscard]] static T& GetComponent(std::int32_t entity, World* world)
    {
        return Store<T>(world).Get(entity);
    }

    template <typename T>
    static T& GetOrAddComponent(std::int32_t entity, World* world)
    {
        auto& store = Store<T>(world);
        return store.Has(entity) ? store.Get(entity) : store.Add(entity);
    }

    template <typename T>
    [[nodiscard]] static bool Has(std::int32_t entity, World* world)
    {
        return Store<T>(world).Has(entity);
    }

    // False when the liveness test fails, including when no world is given.
    template <typename T>
    [[nodiscard]] static bool Has(const PackedEntity& entity, World* world)
    {
        std::int32_t id = 0;
        if (!entity.Unpack(world, id)) {
            return false;
        }
        return world->GetStore<T>().Has(id);
    }

    template <typename T>
    static void RemoveComponent(std::int32_t entity, World* world)
    {
        Store<T>(world).Remove(entity);
    }

    template <typename T>
    [[nodiscard]] static bool TryAddComponent(std::int32_t entity, World* world)
    {
        auto& store = Store<T>(world);
        if (store.Has(entity)) {
            return false;
        }
        store.Add(entity);
        return true;
    }

    template <typename T>
    [[nodiscard]] static bool TryRemoveComponent(std::int32_t entity, World* world)
    {
        auto& store = Store<T>(world);
        if (!store.Has(entity)) {
            return false;
        }
        store.Remove(entity);
        return true;
    }

    // The new entity holds only T and is reached later through filters.
    template <typename T>
    static T& CreateEntityWith(World* world)
    {
        auto& store = Store<T>(world);
        return store.Add(world->NewEntity());
    }

    template <typename T>
    static void CreateEntityWith(World* world, const T& component)
    {
        auto& store = Store<T>(world);
        // Copy first: the value may live in this very store, which the add can move.
        T copy = component;
        store.Add(world->NewEntity()) = std::move(copy);
    }

    // The live ids among `source`, in array order, each once; empty without a world.
    static std::vector<std::int32_t> Unpack(World* world, std::span<const PackedEntity> source);

    static void RequireWorld(const World* world)
    {
        if (world == nullptr) [[unlikely]] {
            ThrowNoWorld();
        }
    }
    [[noreturn]] static void ThrowNoWorld();

    // One-frame events. An event reaches every system of the first update-group run after the send;
    // a targeted event is dropped when the target already holds one of its type.

    template <IEventData T>
    static void SendEvent(World* world)
    {
        SendEvent<T>(world, T{});
    }

    template <IEventData T>
    static void SendEvent(World* world, const T& data)
    {
        MakeCarrier(world, data, std::nullopt);
    }

    template <IEventData T>
    static void SendEvent(World* world, std::int32_t entityToPack)
    {
        RequireWorld(world);
        SendEvent<T>(world, T{}, world->Pack(entityToPack));
    }

    template <IEventData T>
    static void SendEvent(World* world, const T& data, const PackedEntity& attachTo)
    {
        RequireWorld(world);
        if (Has<T>(attachTo, world)) {
            return;
        }
        MakeCarrier(world, data, attachTo);
    }

    template <IEventData T>
    static void SendEvent(std::int32_t attachTo, const T& data, World* world)
    {
        if (Has<T>(attachTo, world)) {
            return;
        }
        MakeCarrier(world, data, world->Pack(attachTo));
    }

    template <IEventData T>
    static void SendEventWithDelay(std::int32_t attachTo, const T& data, World* world, float delay)
    {
        if (Has<T>(attachTo, world)) {
            return;
        }
        const std::int32_t carrier = MakeCarrier(world, data, world->Pack(attachTo));
        world->GetStore<DelayComponent>().Add(carrier).TimeLeft = delay;
    }

private:
    template <typename T>
    static Engine::Ecs::ComponentStore<T>& Store(World* world)
    {
        RequireWorld(world);
        return world->GetStore<T>();
    }

    template <IEventData T>
    static std::int32_t MakeCarrier(World* world, const T& data, std::optional<PackedEntity> attachTo)
    {
        RequireWorld(world);
        // The unpacking finds the event's store by its runtime type: make sure it exists.
        world->GetStore<T>();
        EventBox box = EventBox::Make(*world, data);
        const std::int32_t carrier = world->NewEntity();
        auto& packed = world->GetStore<PackedEventComponent>().Add(carrier);
        packed.EventData = std::move(box);
        packed.AttachTo = attachTo;
        return carrier;
    }
};

} // namespace Orv::Ecs
