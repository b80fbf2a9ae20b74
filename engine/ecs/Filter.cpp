#include "engine/ecs/Filter.h"

#include "engine/ecs/World.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Engine::Ecs {

namespace {
// Holes are swept once they are at least this many and make up half of the list.
constexpr int MinHolesToCompact = 32;
} // namespace

Filter::Filter(World& world, std::vector<IComponentStore*> includes, std::vector<IComponentStore*> excludes,
               std::size_t initialCapacity)
    : _world(&world), _valueChanges(&world._valueChanges), _includes(std::move(includes)),
      _excludes(std::move(excludes))
{
    _dense.reserve(initialCapacity);
    _slots.reserve(initialCapacity * _includes.size());
    _pending.reserve(initialCapacity);
}

std::int32_t Filter::First() const
{
    for (std::size_t i = _front; i < _dense.size(); ++i) {
        if (_dense[i] >= 0) {
            return _dense[i];
        }
    }
    return NoEntity;
}

bool Filter::Matches(std::int32_t entity) const
{
    if (_closed) {
        return false;
    }
    for (const IComponentStore* store : _includes) {
        if (!store->Has(entity)) {
            return false;
        }
    }
    for (const IComponentStore* store : _excludes) {
        if (store->Has(entity)) {
            return false;
        }
    }
    return true;
}

void Filter::OnMatch(std::int32_t entity, std::int32_t gen)
{
    if (_lockCount > 0) {
        _pending.push_back(Change{entity, gen, true});
        return;
    }
    if (!Contains(entity)) {
        Append(entity);
    }
}

void Filter::OnUnmatch(std::int32_t entity, std::int32_t gen)
{
    if (_lockCount > 0) {
        _pending.push_back(Change{entity, gen, false});
        return;
    }
    Erase(entity);
}

int Filter::IncludeIndex(int typeId) const
{
    for (std::size_t i = 0; i < _includes.size(); ++i) {
        if (_includes[i]->TypeId() == typeId) {
            return static_cast<int>(i);
        }
    }
    throw std::invalid_argument("[Filter]: Each asks for a type the filter does not include");
}

void Filter::Append(std::int32_t entity)
{
    // The places of members gone make room before the list grows: it grows only with the most members
    // at once, not with how long the gone ones wait to be slid over.
    if (_dense.size() == _dense.capacity() && _holes + _front != 0) {
        Compact();
    }
    for (const IComponentStore* store : _includes) {
        _slots.push_back(store->SlotOf(entity));
    }
    _dense.push_back(entity);
    _sparse.Set(entity, static_cast<std::int32_t>(_dense.size()));
    ++_count;
}

void Filter::Erase(std::int32_t entity)
{
    const std::int32_t place = _sparse.Get(entity);
    if (place == 0) {
        return;
    }
    const auto position = static_cast<std::size_t>(place - 1);
    _sparse.Replace(entity, 0);
    --_count;
    if (_count == 0) {
        _dense.clear();
        _slots.clear();
        _holes = 0;
        _front = 0;
        return;
    }
    if (position + 1 == _dense.size()) {
        _dense.pop_back();
        _slots.resize(_slots.size() - _includes.size());
    } else if (position == _front) {
        // Members often leave oldest first (timers, texts): walks then start past the gone ones, and
        // nothing is slid down until they make up half of the list.
        _dense[position] = NoEntity;
        ++_front;
        while (_front < _dense.size() && _dense[_front] == NoEntity) {
            ++_front;
            --_holes;
        }
    } else {
        _dense[position] = NoEntity;
        _firstHole = _holes == 0 ? position : std::min(_firstHole, position);
        _lastHole = _holes == 0 ? position : std::max(_lastHole, position);
        ++_holes;
    }
    CompactIfSparse();
}

void Filter::CompactIfSparse()
{
    const int gone = _holes + static_cast<int>(_front);
    if (gone >= MinHolesToCompact && gone * 2 >= static_cast<int>(_dense.size())) {
        Compact();
    }
}

void Filter::Compact()
{
    SlideDown(_front, 0);
    _front = 0;
}

void Filter::MoveRun(std::size_t read, std::size_t write, std::size_t count)
{
    const std::size_t width = _includes.size();
    std::int32_t* dense = _dense.data();
    std::int32_t* slots = _slots.data();
    std::memmove(dense + write, dense + read, count * sizeof(std::int32_t));
    std::memmove(slots + write * width, slots + read * width, count * width * sizeof(std::int32_t));
    // Every moved entity is a member, so its index page is there.
    for (std::size_t i = write; i < write + count; ++i) {
        _sparse.Replace(dense[i], static_cast<std::int32_t>(i + 1));
    }
}

void Filter::SlideDown(std::size_t read, std::size_t write)
{
    // Keep the match order: the members from `read` on slide down over the holes, the first to `write`,
    // a run of members between two holes at a time.
    const std::size_t size = _dense.size();
    const std::int32_t* dense = _dense.data();
    while (read < size) {
        while (read < size && dense[read] < 0) {
            ++read;
        }
        const std::size_t run = read;
        while (read < size && dense[read] >= 0) {
            ++read;
        }
        if (run != write) {
            MoveRun(run, write, read - run);
        }
        write += read - run;
    }
    _dense.resize(write);
    _slots.resize(write * _includes.size());
    _holes = 0;
}

void Filter::CloseHoles()
{
    const std::size_t first = std::max(_firstHole, _front);
    const std::size_t last = std::min(_lastHole, _dense.size() - 1);
    if (_dense.size() - first <= last + 1 - _front) {
        SlideDown(first, first);
        return;
    }
    // The members before the last hole move up to close the holes, a run between two holes at a time; the
    // walk starts past the places they left, which count as gone like the first members to leave.
    const std::int32_t* dense = _dense.data();
    std::size_t read = last + 1;
    std::size_t write = last + 1;
    while (read > _front) {
        while (read > _front && dense[read - 1] < 0) {
            --read;
        }
        const std::size_t run = read;
        while (read > _front && dense[read - 1] >= 0) {
            --read;
        }
        const std::size_t count = run - read;
        write -= count;
        if (read != write) {
            MoveRun(read, write, count);
        }
    }
    std::fill(_dense.begin() + static_cast<std::ptrdiff_t>(_front), _dense.begin() + static_cast<std::ptrdiff_t>(write),
              NoEntity);
    _front = write;
    _holes = 0;
}

void Filter::Close()
{
    _closed = true;
    _includes.clear();
    _excludes.clear();
    _dense.clear();
    _slots.clear();
    _sparse.Clear();
    _count = 0;
    _holes = 0;
    _front = 0;
    _pending.clear();
}

void Filter::Lock()
{
    // The walk costs as much as the sweep, so a walk never steps over holes (the gone members ahead of
    // the first are no holes: the walk starts past them).
    if (_lockCount == 0 && _holes > 0) {
        CloseHoles();
    }
    ++_lockCount;
    _world->BeginWalk();
}

void Filter::Unlock()
{
    if (--_lockCount == 0) {
        ApplyChanges();
    }
    _world->EndWalk();
}

void Filter::ApplyChanges()
{
    if (_world->IsDestroyed()) {
        _pending.clear();
        return;
    }
    // Replay in the order the changes happened. Leaving always counts; joining counts only when that
    // same life still matches now, so an id that died and was reused joins at the end as the new entity.
    for (const Change& change : _pending) {
        if (!change.Joined) {
            Erase(change.Id);
            continue;
        }
        const bool sameLife = _world->IsEntityAlive(change.Id) && _world->GetGeneration(change.Id) == change.Gen;
        if (sameLife && !Contains(change.Id) && Matches(change.Id)) {
            Append(change.Id);
        }
    }
    _pending.clear();
}

} // namespace Engine::Ecs
