/*
 * Wraps a pooled event holder so that it can be stored, copied and moved like a plain value. Make
 * takes a holder from the world's pool for the event type, copying clones it, and moving hands it
 * over and leaves the source empty. Reset and the destructor give it back.
 */
#pragma once

#include "ecs/events/EventHolder.h"
#include "ecs/events/IEventData.h"
#include "engine/ecs/World.h"

#include <utility>

namespace Orv::Ecs {

// Owns one pooled holder with value semantics: copying clones the event, destruction returns it.
class EventBox {
public:
    EventBox() = default;
    // Takes ownership: the caller must not release the holder or put it in a second box.
    explicit EventBox(IEventHolder* holder) : _holder(holder) {}
    EventBox(const EventBox& other) : _holder(other._holder ? other._holder->Clone() : nullptr) {}
    EventBox(EventBox&& other) noexcept : _holder(std::exchange(other._holder, nullptr)) {}
    EventBox& operator=(const EventBox& other)
    {
        if (this != &other) {
            // The clone is made before the old holder is touched; after the swap, the local copy
            // releases the old one.
            EventBox copy(other);
            std::swap(_holder, copy._holder);
        }
        return *this;
    }
    EventBox& operator=(EventBox&& other) noexcept
    {
        if (this != &other) {
            Reset();
            _holder = std::exchange(other._holder, nullptr);
        }
        return *this;
    }
    ~EventBox() { Reset(); }

    template <IEventData T>
    static EventBox Make(Engine::Ecs::World& world, const T& value)
    {
        return EventBox(EventHolderPool<T>::Acquire(world.GetResourcePtr<EventHolderPool<T>>(), value));
    }

    explicit operator bool() const { return _holder != nullptr; }
    const IEventHolder* operator->() const { return _holder; }
    [[nodiscard]] const IEventHolder* Get() const { return _holder; }
    Engine::Ecs::ComponentType Type() const { return _holder ? _holder->Type() : Engine::Ecs::ComponentType(); }

    // The value when the event is a T, else null.
    template <typename T>
    const T* As() const
    {
        // The type must match exactly, which is what makes the static_cast valid.
        return _holder && _holder->Type() == Engine::Ecs::ComponentType::Of<T>()
                   ? &static_cast<const EventHolder<T>*>(_holder)->Get()
                   : nullptr;
    }

    void Reset()
    {
        if (_holder != nullptr) {
            // The member is cleared before Release runs, so a second Reset finds nothing to
            // release.
            std::exchange(_holder, nullptr)->Release();
        }
    }

private:
    IEventHolder* _holder = nullptr;
};

} // namespace Orv::Ecs
