#pragma once

#include "engine/ecs/IComponentStore.h"
#include "engine/ecs/PackedEntity.h"

#include <cstdint>
#include <vector>

namespace Engine::Ecs {

class World;

// The entities that hold every included type and none of the excluded ones, in the order in which
// they came to match. The world keeps it current on every add and remove. While it is walked it is
// locked: changes are queued (keyed by id and generation, since an id may die and be reused inside
// one walk) and applied when the last walk ends, so a walk sees the entities it started with.
class Filter {
public:
    class Iterator;
    struct Sentinel {};

    Filter(World& world, std::vector<IComponentStore*> includes, std::vector<IComponentStore*> excludes,
           std::size_t entityCapacity, std::size_t initialCapacity);
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    // Matching entities (queued changes of a running walk not counted yet).
    int GetEntitiesCount() const { return _count; }
    bool IsEmpty() const { return _count == 0; }
    bool Contains(std::int32_t entity) const
    {
        return static_cast<std::size_t>(entity) < _sparse.size() && _sparse[static_cast<std::size_t>(entity)] != 0;
    }
    // The first entity in filter order, or NoEntity.
    std::int32_t First() const;
    // Whether the entity holds every included and no excluded type right now.
    bool Matches(std::int32_t entity) const;
    bool IsLocked() const { return _lockCount > 0; }

    const std::vector<IComponentStore*>& Includes() const { return _includes; }
    const std::vector<IComponentStore*>& Excludes() const { return _excludes; }

    // Starting a walk locks the filter; the iterator unlocks it when it goes (end of the loop, break,
    // exception).
    Iterator begin();
    Sentinel end() const { return {}; }

private:
    friend class World;
    friend class Iterator;

    struct Change {
        std::int32_t Id;
        std::int32_t Gen;
        bool Joined;
    };

    void OnMatch(std::int32_t entity, std::int32_t gen);
    void OnUnmatch(std::int32_t entity, std::int32_t gen);
    void Append(std::int32_t entity);
    void Erase(std::int32_t entity);
    void Unlock();
    void ApplyChanges();
    void CompactIfSparse();
    void ResizeSparse(std::size_t capacity) { _sparse.resize(capacity, 0); }

    World* _world;
    std::vector<IComponentStore*> _includes;
    std::vector<IComponentStore*> _excludes;
    // Members in match order; removed members leave a hole (NoEntity) until the next compaction.
    std::vector<std::int32_t> _dense;
    // Entity id -> position in _dense + 1; 0 when absent.
    std::vector<std::int32_t> _sparse;
    int _count = 0;
    int _holes = 0;
    int _lockCount = 0;
    std::vector<Change> _pending;
};

class Filter::Iterator {
public:
    using value_type = std::int32_t;
    using difference_type = std::ptrdiff_t;

    explicit Iterator(Filter* filter) : _filter(filter)
    {
        ++_filter->_lockCount;
        SkipHoles();
    }
    Iterator(Iterator&& other) noexcept : _filter(other._filter), _index(other._index) { other._filter = nullptr; }
    Iterator(const Iterator&) = delete;
    Iterator& operator=(const Iterator&) = delete;
    Iterator& operator=(Iterator&&) = delete;
    ~Iterator()
    {
        if (_filter != nullptr) {
            _filter->Unlock();
        }
    }

    std::int32_t operator*() const { return _filter->_dense[_index]; }
    Iterator& operator++()
    {
        ++_index;
        SkipHoles();
        return *this;
    }
    bool operator==(Sentinel) const { return _index >= _filter->_dense.size(); }

private:
    void SkipHoles()
    {
        const auto& dense = _filter->_dense;
        while (_index < dense.size() && dense[_index] < 0) {
            ++_index;
        }
    }

    Filter* _filter;
    std::size_t _index = 0;
};

inline Filter::Iterator Filter::begin()
{
    return Iterator(this);
}

} // namespace Engine::Ecs
