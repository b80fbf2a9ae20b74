#pragma once

#include "engine/core/Assert.h"
#include "engine/ecs/IComponentStore.h"

#include <concepts>
#include <utility>

namespace Engine::Ecs {

// A component type may say how a slot is emptied for reuse (for example to keep a list's capacity)
// by declaring `void EngineEcsReset(T&)` next to it; otherwise the slot is assigned a default value.
template <typename T>
concept HasCustomReset = requires(T& value) { EngineEcsReset(value); };

template <typename T>
void ResetComponent(T& value)
{
    if constexpr (HasCustomReset<T>) {
        EngineEcsReset(value);
    } else {
        value = T{};
    }
}

// One dense array of values per component type with a sparse index by entity id. Slots are reused
// after removal and never move while their component lives, except when the array grows on an add.
template <typename T>
class ComponentStore final : public IComponentStore {
public:
    ComponentStore(World& world, int typeId, std::size_t initialCapacity = 64) : IComponentStore(world, typeId)
    {
        _dense.reserve(initialCapacity + 1);
        _owners.reserve(initialCapacity + 1);
        ReserveFreeSlots(_dense.capacity());
        _dense.emplace_back();
        _owners.push_back(-1);
    }

    // Attaches a default value. The entity must be alive and must not hold T (the callers test; debug and
    // sanitizer builds check both).
    T& Add(std::int32_t entity)
    {
        ORV_ASSERT(EntityIsAlive(entity), "ComponentStore::Add: the entity must be alive");
        ORV_ASSERT(!Has(entity), "ComponentStore::Add: the entity must not hold the component yet");
        const std::int32_t slot = TakeSlot(entity);
        NotifyAdded(entity);
        return _dense[static_cast<std::size_t>(slot)];
    }

    // No presence test: an entity without T (or an id the world never handed out) reads the spare slot, reset
    // to the default value first.
    T& Get(std::int32_t entity)
    {
        const std::int32_t slot = _sparse.Get(entity);
        if (slot == 0) [[unlikely]] {
            ResetComponent(_dense[0]);
        }
        return _dense[static_cast<std::size_t>(slot)];
    }

    [[nodiscard]] T* TryGet(std::int32_t entity) { return Has(entity) ? &_dense[Slot(entity)] : nullptr; }

    // The value in a slot taken from SlotOf; used by filter walks that cache slots.
    T& AtSlot(std::int32_t slot) { return _dense[static_cast<std::size_t>(slot)]; }
    // Where the slots start; valid while the world counts no change of values.
    T* Values() { return _dense.data(); }

    void Remove(std::int32_t entity) override
    {
        const std::int32_t slot = _sparse.Get(entity);
        if (slot == 0) {
            return;
        }
        // Telling the world changes only its filters, never a store, so the slot stays the entity's.
        NotifyBeforeRemove(entity);
        FreeSlot(entity, slot);
        NotifyAfterRemove(entity);
    }

    void AddCopy(std::int32_t entity, const void* value) override { Add(entity) = *static_cast<const T*>(value); }

    void ReadCopy(std::int32_t entity, void* destination) const override
    {
        *static_cast<T*>(destination) = Has(entity) ? _dense[Slot(entity)] : T{};
    }

    [[nodiscard]] const void* Find(std::int32_t entity) const override { return Has(entity) ? &_dense[Slot(entity)] : nullptr; }

    void CopyTo(std::int32_t source, std::int32_t target) override
    {
        if (!Has(source) || source == target) {
            return;
        }
        if (Has(target)) {
            _dense[Slot(target)] = _dense[Slot(source)];
            return;
        }
        // Copy first: adding may grow the array and move the source value.
        T copy = _dense[Slot(source)];
        Add(target) = std::move(copy);
    }

    void RemoveAll() override
    {
        if (_count == 0) {
            return;
        }
        for (std::size_t slot = 1; slot < _owners.size(); ++slot) {
            if (_owners[slot] >= 0) {
                Remove(_owners[slot]);
            }
        }
    }

    std::any ReadBoxed(std::int32_t entity) const override { return Has(entity) ? _dense[Slot(entity)] : T{}; }
    void AddBoxed(std::int32_t entity, const std::any& value) override { Add(entity) = std::any_cast<const T&>(value); }

protected:
    void RemoveSilently(std::int32_t entity) override
    {
        if (const std::int32_t slot = _sparse.Get(entity); slot != 0) {
            FreeSlot(entity, slot);
        }
    }

private:
    std::size_t Slot(std::int32_t entity) const
    {
        return static_cast<std::size_t>(_sparse.Get(entity));
    }

    std::int32_t TakeSlot(std::int32_t entity)
    {
        std::int32_t slot;
        if (!_freeSlots.empty()) {
            slot = _freeSlots.back();
            _freeSlots.pop_back();
            _owners[static_cast<std::size_t>(slot)] = entity;
            // A walk that still held the old slot may have written to it after it was freed.
            ResetComponent(_dense[static_cast<std::size_t>(slot)]);
        } else {
            slot = static_cast<std::int32_t>(_dense.size());
            const std::size_t room = _dense.capacity();
            _dense.emplace_back();
            _owners.push_back(entity);
            if (_dense.capacity() != room) {
                // The values moved: walks that hold their addresses must read them again.
                ++*_valueChanges;
                ReserveFreeSlots(_dense.capacity());
            }
        }
        _sparse.Set(entity, slot);
        ++_count;
        return slot;
    }

    // The entity holds the value in `slot`, so its index page is there.
    void FreeSlot(std::int32_t entity, std::int32_t slot)
    {
        ResetComponent(_dense[static_cast<std::size_t>(slot)]);
        _owners[static_cast<std::size_t>(slot)] = -1;
        _sparse.Replace(entity, 0);
        ReleaseSlot(slot);
        --_count;
    }

    std::vector<T> _dense;
    std::vector<std::int32_t> _owners;
};

} // namespace Engine::Ecs
