/*
 * Recycles typed copies of events, so that code holding only the IEventHolder interface can clone
 * an event, attach it or give it back. Acquire takes a holder from the free list, or makes one
 * when the list is empty, then sets its value and its pool. Release puts the holder back on that
 * list. A holder in use shares ownership of its pool, while a free one is owned by the pool and
 * deleted with it.
 */
#pragma once

#include "ecs/events/IEventHolder.h"
#include "engine/ecs/World.h"

#include <memory>
#include <utility>
#include <vector>

namespace Orv::Ecs {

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

    [[nodiscard]] const T& Get() const { return _value; }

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

    [[nodiscard]] std::size_t FreeCount() const { return _free.size(); }

private:
    friend class EventHolder<T>;
    std::vector<EventHolder<T>*> _free;
};

template <typename T>
void EventHolder<T>::Release()
{
    // The pool moves to a local first: a free holder that still owned its pool would form a cycle
    // and keep both alive for good. The local also keeps the pool alive through the push. If it
    // was the last owner, the pool dies on return and deletes this holder too, so nothing may
    // touch the holder after Release.
    auto pool = std::move(_pool);
    pool->_free.push_back(this);
}

} // namespace Orv::Ecs
