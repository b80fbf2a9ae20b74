#pragma once

#include "engine/ecs/ComponentType.h"
#include "engine/ecs/SparseIndex.h"

#include <any>
#include <cstdint>
#include <vector>

namespace Engine::Ecs {

class World;

// The store of one component type, seen without its type: what code that only holds a runtime type
// value (the event bus, buffs, spawners) can do. Presence is answered here without a virtual call.
class IComponentStore {
public:
    IComponentStore(World& world, int typeId);
    virtual ~IComponentStore() = default;
    IComponentStore(const IComponentStore&) = delete;
    IComponentStore& operator=(const IComponentStore&) = delete;

    int TypeId() const { return _typeId; }
    ComponentType Type() const { return ComponentType::FromId(_typeId); }
    [[nodiscard]] World& GetWorld() const { return *_world; }
    // Entities that hold this component now.
    [[nodiscard]] int Count() const { return _count; }

    // The dense slot of the entity's value; 0 when it holds none. Slots stay put while their value
    // lives, and a freed slot is not reused while any filter of the world is being walked.
    // Any id may be asked: one past every page the store has made, or negative, holds none.
    std::int32_t SlotOf(std::int32_t entity) const { return _sparse.Get(entity); }

    // Counts the values freed so far; a walk that cached slots compares it to learn whether a slot it
    // holds may have been freed (and its entity handed a new one) since the walk began.
    std::uint64_t Releases() const { return _releases; }

    [[nodiscard]] bool Has(std::int32_t entity) const { return _sparse.Get(entity) != 0; }

    // Deletes the entity's component; nothing when it holds none. Deleting the last component of an
    // entity deletes the entity.
    virtual void Remove(std::int32_t entity) = 0;
    // Attaches a copy of `value`, which must point to a value of this store's type; the entity must be
    // alive and must not hold the type yet.
    virtual void AddCopy(std::int32_t entity, const void* value) = 0;
    // Copies the entity's component (the default value when it holds none) into `destination`.
    virtual void ReadCopy(std::int32_t entity, void* destination) const = 0;
    // The stored value, or null when the entity holds none.
    [[nodiscard]] virtual const void* Find(std::int32_t entity) const = 0;
    // Copies the component of `source` onto `target`, attaching it or overwriting the one it holds;
    // nothing when `source` holds none.
    virtual void CopyTo(std::int32_t source, std::int32_t target) = 0;
    // Removes the component from every entity that holds it.
    virtual void RemoveAll() = 0;
    // The same operations on boxed values; a box of another type raises std::bad_any_cast.
    virtual std::any ReadBoxed(std::int32_t entity) const = 0;
    virtual void AddBoxed(std::int32_t entity, const std::any& value) = 0;

protected:
    friend class World;
    // The world's liveness test, for the contract checks of the typed store (which cannot see World).
    bool EntityIsAlive(std::int32_t entity) const;
    // Drops the component without telling the world: used by the world when it deletes an entity.
    virtual void RemoveSilently(std::int32_t entity) = 0;
    // Bookkeeping of the world around one change: its entity records and its filters.
    void NotifyAdded(std::int32_t entity);
    void NotifyBeforeRemove(std::int32_t entity);
    void NotifyAfterRemove(std::int32_t entity);

    // A slot freed during a walk waits until the last walk of the world ends, so a walk that cached
    // the slot never sees it handed to another entity.
    void ReleaseSlot(std::int32_t slot)
    {
        ++_releases;
        ++*_valueChanges;
        if (*_activeWalks > 0) {
            if (_deferredSlots.empty()) {
                NotifyDeferredSlots();
            }
            _deferredSlots.push_back(slot);
        } else {
            _freeSlots.push_back(slot);
        }
    }
    void NotifyDeferredSlots();
    // The free lists never hold more slots than the store has, so with room for every slot a removal
    // never grows them: called whenever the values' array grows.
    void ReserveFreeSlots(std::size_t slots)
    {
        _freeSlots.reserve(slots);
        _deferredSlots.reserve(slots);
    }
    void ReleaseDeferredSlots()
    {
        _freeSlots.insert(_freeSlots.end(), _deferredSlots.begin(), _deferredSlots.end());
        _deferredSlots.clear();
    }

    World* _world;
    const int* _activeWalks;
    // The world's count of values freed or moved in any of its stores (see World::_valueChanges).
    std::uint64_t* _valueChanges;
    int _typeId;
    int _count = 0;
    std::uint64_t _releases = 0;
    std::vector<std::int32_t> _freeSlots;
    std::vector<std::int32_t> _deferredSlots;
    // Entity id -> dense slot; 0 means absent (slot 0 is the spare value that belongs to no entity).
    // Paged: a store holds memory only for the ranges of ids that have held its component.
    SparseIndex _sparse;
};

} // namespace Engine::Ecs
