#pragma once

#include "ecs/events/IEventData.h"
#include "engine/ecs/World.h"

#include <memory>
#include <utility>
#include <vector>

namespace Orv::Ecs {

// A copy of one sent event, of a type known only at run time. Holders come from a per-world,
// per-type pool and go back to it, so sending events allocates nothing once the pool is warm.
class IEventHolder {
public:
    virtual ~IEventHolder() = default;
    virtual Engine::Ecs::ComponentType Type() const = 0;
    virtual const void* Value() const = 0;
    // Attaches a copy of the value to the entity as a component of the event's own type.
    virtual void AttachTo(Engine::Ecs::World& world, std::int32_t entity) const = 0;
    virtual IEventHolder* Clone() const = 0;
    virtual void Release() = 0;
};

template <typename T>
class EventHolderPool;

template <typename T>
class EventHolder final : public IEventHolder {
public:
    Engine::Ecs::ComponentType Type() const override { return Engine::Ecs::ComponentType::Of<T>(); }
    const void* Value() const override { return &_value; }
    void AttachTo(Engine::Ecs::World& world, std::int32_t entity) const override
    {
        world.GetStore<T>().Add(entity) = _value;
    }
    IEventHolder* Clone() const override { return EventHolderPool<T>::Acquire(_pool, _value); }
    void Release() override;

    const T& Get() const { return _value; }

private:
    friend class EventHolderPool<T>;
    T _value{};
    // Held only while the holder is out, so a copy that outlives its world still has a pool to return to.
    std::shared_ptr<EventHolderPool<T>> _pool;
};

template <typename T>
class EventHolderPool {
public:
    EventHolderPool() = default;
    EventHolderPool(const EventHolderPool&) = delete;
    EventHolderPool& operator=(const EventHolderPool&) = delete;
    ~EventHolderPool()
    {
        for (EventHolder<T>* holder : _free) {
            delete holder;
        }
    }

    static EventHolder<T>* Acquire(const std::shared_ptr<EventHolderPool>& pool, const T& value)
    {
        EventHolder<T>* holder;
        if (!pool->_free.empty()) {
            holder = pool->_free.back();
            pool->_free.pop_back();
        } else {
            holder = new EventHolder<T>();
        }
        holder->_value = value;
        holder->_pool = pool;
        return holder;
    }

    std::size_t FreeCount() const { return _free.size(); }

private:
    friend class EventHolder<T>;
    std::vector<EventHolder<T>*> _free;
};

template <typename T>
void EventHolder<T>::Release()
{
    auto pool = std::move(_pool);
    pool->_free.push_back(this);
}

// Owns one pooled holder with value semantics: copying clones the event, destruction returns it.
class EventBox {
public:
    EventBox() = default;
    explicit EventBox(IEventHolder* holder) : _holder(holder) {}
    EventBox(const EventBox& other) : _holder(other._holder ? other._holder->Clone() : nullptr) {}
    EventBox(EventBox&& other) noexcept : _holder(std::exchange(other._holder, nullptr)) {}
    EventBox& operator=(const EventBox& other)
    {
        if (this != &other) {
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
    const IEventHolder* Get() const { return _holder; }
    Engine::Ecs::ComponentType Type() const { return _holder ? _holder->Type() : Engine::Ecs::ComponentType(); }

    // The value when the event is a T, else null.
    template <typename T>
    const T* As() const
    {
        return _holder && _holder->Type() == Engine::Ecs::ComponentType::Of<T>()
                   ? &static_cast<const EventHolder<T>*>(_holder)->Get()
                   : nullptr;
    }

    void Reset()
    {
        if (_holder != nullptr) {
            std::exchange(_holder, nullptr)->Release();
        }
    }

private:
    IEventHolder* _holder = nullptr;
};

} // namespace Orv::Ecs
