#pragma once

#include "engine/ecs/ComponentStore.h"
#include "engine/ecs/PackedEntity.h"

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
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
           std::size_t initialCapacity);
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    // Matching entities (queued changes of a running walk not counted yet).
    [[nodiscard]] int GetEntitiesCount() const { return _count; }
    [[nodiscard]] bool IsEmpty() const { return _count == 0; }
    [[nodiscard]] bool Contains(std::int32_t entity) const
    {
        return _sparse.Get(entity) != 0;
    }
    // The first entity in filter order, or NoEntity.
    std::int32_t First() const;
    // Whether the entity holds every included and no excluded type right now.
    bool Matches(std::int32_t entity) const;
    [[nodiscard]] bool IsLocked() const { return _lockCount > 0; }

    const std::vector<IComponentStore*>& Includes() const { return _includes; }
    const std::vector<IComponentStore*>& Excludes() const { return _excludes; }

    // Starting a walk locks the filter; the iterator unlocks it when it goes (end of the loop, break,
    // exception).
    Iterator begin();
    Sentinel end() const { return {}; }

    // The fast walk: calls fn(entity, T&...) for every member, with the values reached through slots
    // the filter keeps for its included types, so no sparse lookup is made per entity while nothing is
    // removed. Once a value of a walked type is freed during the walk, the rest of the walk looks each
    // value up as Get does, so a value removed and added again is the new one and a removed one is the
    // reset spare. Every T must be an included type. Locked like any walk; a world destroyed has no
    // members.
    template <typename... T, typename Fn>
    void Each(Fn&& fn);

    // Each for walks bound by memory: before fn reaches a member, ahead(T&...) is handed the values of
    // the member `distance` places further on, so it can prefetch the objects they point to while the
    // walk works on the nearer ones. A member ahead may be removed before its turn (its values then read
    // as the reset spare, or as the new ones): ahead must not follow a pointer, only prefetch it, and must
    // change nothing in the world.
    // A distance that covers a miss to memory with the work of a few light members.
    static constexpr std::size_t DefaultAhead = 8;
    template <typename... T, typename Ahead, typename Fn>
    void EachAhead(std::size_t distance, Ahead&& ahead, Fn&& fn)
    {
        NoAhead none;
        Walk<T...>(distance, ahead, none, fn);
    }
    // The same for chains of two objects: near(T&...) is handed the member distance / 2 places on, whose
    // values ahead saw distance / 2 steps before, so near may follow a pointer it has found alive (the
    // object is on its way from memory) to prefetch what that object points to.
    template <typename... T, typename Ahead, typename Near, typename Fn>
    void EachAhead(std::size_t distance, Ahead&& ahead, Near&& near, Fn&& fn)
    {
        Walk<T...>(distance, ahead, near, fn);
    }

private:
    friend class World;
    friend class Iterator;

    struct NoAhead {};
    template <typename... T, typename Ahead, typename Near, typename Fn>
    void Walk(std::size_t distance, Ahead& ahead, Near& near, Fn& fn);

    struct Change {
        std::int32_t Id;
        std::int32_t Gen;
        bool Joined;
    };

    void OnMatch(std::int32_t entity, std::int32_t gen);
    void OnUnmatch(std::int32_t entity, std::int32_t gen);
    void Append(std::int32_t entity);
    void Erase(std::int32_t entity);
    void Lock();
    void Unlock();
    int IncludeIndex(int typeId) const;
    // Slides every member down to the start of the list.
    void Compact();
    // Moves the `count` members from `read` on (their entities, slots and index entries) to `write` on,
    // as one block: the ranges may overlap.
    void MoveRun(std::size_t read, std::size_t write, std::size_t count);
    // Slides the members from `read` on down over the holes, the first of them to `write`; no holes remain.
    void SlideDown(std::size_t read, std::size_t write);
    // Fills the holes, keeping the match order, by sliding the fewer members: those after the first hole
    // down, or those before the last hole up (the walk then starts further on).
    void CloseHoles();
    void ApplyChanges();
    void CompactIfSparse();
    // The world was destroyed: its stores are gone, so the filter forgets them and its members, and a
    // walk still running stops at its next member.
    void Close();

    World* _world;
    // The world's count of value changes, read by the walks.
    const std::uint64_t* _valueChanges;
    std::vector<IComponentStore*> _includes;
    std::vector<IComponentStore*> _excludes;
    // Members in match order from _front on; removed members leave a hole (NoEntity) until the next
    // compaction. Before _front lie only gone members (the first ones to have left), not counted as holes.
    std::vector<std::int32_t> _dense;
    // The slots of each member's included values, one row of _includes.size() per position of _dense.
    std::vector<std::int32_t> _slots;
    // Entity id -> position in _dense + 1; 0 when absent (paged like a store's index).
    SparseIndex _sparse;
    std::size_t _front = 0;
    // While there are holes: bounds of their positions (none lies before the first or after the last).
    std::size_t _firstHole = 0;
    std::size_t _lastHole = 0;
    int _count = 0;
    int _holes = 0;
    int _lockCount = 0;
    bool _closed = false;
    std::vector<Change> _pending;
};

// Walks a plain array from the first member: holes are swept when a walk starts and none can appear while
// it runs, because every change waits for the walk's end.
class Filter::Iterator {
public:
    using value_type = std::int32_t;
    using difference_type = std::ptrdiff_t;

    explicit Iterator(Filter* filter) : _filter(filter)
    {
        // A walk over no members runs no code that could change the filter, so it takes no lock (and
        // the world has no slot waiting for walks to end while none runs).
        if (_filter->_count == 0) {
            _filter = nullptr;
            return;
        }
        _filter->Lock();
        _current = _filter->_dense.data() + _filter->_front;
        _end = _filter->_dense.data() + _filter->_dense.size();
    }
    Iterator(Iterator&& other) noexcept
        : _filter(std::exchange(other._filter, nullptr)), _current(other._current), _end(other._end)
    {
    }
    Iterator(const Iterator&) = delete;
    Iterator& operator=(const Iterator&) = delete;
    Iterator& operator=(Iterator&&) = delete;
    ~Iterator()
    {
        if (_filter != nullptr) {
            _filter->Unlock();
        }
    }

    std::int32_t operator*() const { return *_current; }
    Iterator& operator++()
    {
        ++_current;
        return *this;
    }
    bool operator==(Sentinel) const { return _current == _end || _filter->_closed; }

private:
    Filter* _filter;
    const std::int32_t* _current = nullptr;
    const std::int32_t* _end = nullptr;
};

inline Filter::Iterator Filter::begin()
{
    return Iterator(this);
}

template <typename... T, typename Fn>
void Filter::Each(Fn&& fn)
{
    NoAhead none;
    Walk<T...>(0, none, none, fn);
}

template <typename... T, typename Ahead, typename Near, typename Fn>
void Filter::Walk(std::size_t distance, Ahead& ahead, Near& near, Fn& fn)
{
    if (_closed || _dense.empty()) {
        return;
    }
    const int columns[] = {IncludeIndex(TypeIdOf<T>())...};
    std::tuple<ComponentStore<T>*...> stores{
        static_cast<ComponentStore<T>*>(_includes[static_cast<std::size_t>(IncludeIndex(TypeIdOf<T>()))])...};
    struct Guard {
        Filter* Owner;
        ~Guard() { Owner->Unlock(); }
    };
    Lock();
    Guard guard{this};
    const std::uint64_t* const valueChanges = _valueChanges;
    const std::size_t width = _includes.size();
    const std::int32_t* entities = _dense.data() + _front;
    const std::int32_t* slots = _slots.data() + _front * width;
    const std::size_t count = _dense.size() - _front;
    constexpr bool looksAhead = !std::is_same_v<Ahead, NoAhead>;
    constexpr bool looksNear = !std::is_same_v<Near, NoAhead>;
    [&]<std::size_t... K>(std::index_sequence<K...>) {
        const std::uint64_t releases[] = {std::get<K>(stores)->Releases()..., 0};
        // The member i's values; row is its row of slots.
        const auto valueOf = [&]<std::size_t J>(std::integral_constant<std::size_t, J>, std::size_t i,
                                                const std::int32_t* row) -> auto& {
            auto* store = std::get<J>(stores);
            if (store->Releases() == releases[J]) [[likely]] {
                return store->AtSlot(row[columns[J]]);
            }
            return store->Get(entities[i]);
        };
        // While no store of the world has freed or moved a value, valueOf would read every value at its
        // cached slot from the same array: the arrays' addresses are read once, and only when the world
        // counts a change does the walk look again. A value of a walked type freed, or the world
        // destroyed, ends this; the rest of the walk then asks valueOf.
        std::tuple<T*...> values{std::get<K>(stores)->Values()...};
        std::uint64_t seen = *valueChanges;
        const auto direct = [&]() -> bool {
            if (*valueChanges == seen) [[likely]] {
                return true;
            }
            if (_closed || ((std::get<K>(stores)->Releases() != releases[K]) || ...)) {
                return false;
            }
            seen = *valueChanges;
            ((std::get<K>(values) = std::get<K>(stores)->Values()), ...);
            return true;
        };
        const auto at = [&]<std::size_t J>(std::integral_constant<std::size_t, J>, const std::int32_t* row) -> auto& {
            return std::get<J>(values)[row[columns[J]]];
        };
        const std::size_t half = distance / 2;
        if constexpr (looksAhead) {
            // The first members have nobody behind them to have asked for them.
            for (std::size_t i = 0; i < distance && i < count; ++i) {
                ahead(valueOf(std::integral_constant<std::size_t, K>{}, i, slots + i * width)...);
            }
        }
        if constexpr (looksNear) {
            for (std::size_t i = 0; i < half && i < count; ++i) {
                near(valueOf(std::integral_constant<std::size_t, K>{}, i, slots + i * width)...);
            }
        }
        // Only fn can change the world (the look-aheads only prefetch), so one test per member keeps
        // every value what valueOf would hand on.
        std::size_t i = 0;
        for (; i < count && direct(); ++i, slots += width) {
            if constexpr (looksAhead) {
                if (i + distance < count) {
                    ahead(at(std::integral_constant<std::size_t, K>{}, slots + distance * width)...);
                }
            }
            if constexpr (looksNear) {
                if (i + half < count) {
                    near(at(std::integral_constant<std::size_t, K>{}, slots + half * width)...);
                }
            }
            fn(entities[i], at(std::integral_constant<std::size_t, K>{}, slots)...);
        }
        for (; i < count && !_closed; ++i, slots += width) {
            if constexpr (looksAhead) {
                if (i + distance < count) {
                    ahead(valueOf(std::integral_constant<std::size_t, K>{}, i + distance, slots + distance * width)...);
                }
            }
            if constexpr (looksNear) {
                if (i + half < count) {
                    near(valueOf(std::integral_constant<std::size_t, K>{}, i + half, slots + half * width)...);
                }
            }
            fn(entities[i], valueOf(std::integral_constant<std::size_t, K>{}, i, slots)...);
        }
    }(std::index_sequence_for<T...>{});
}

} // namespace Engine::Ecs
