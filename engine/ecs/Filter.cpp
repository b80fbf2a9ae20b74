#include "engine/ecs/Filter.h"

#include "engine/ecs/World.h"

namespace Engine::Ecs {

namespace {
// Holes are swept once they are at least this many and make up half of the list.
constexpr int MinHolesToCompact = 32;
} // namespace

Filter::Filter(World& world, std::vector<IComponentStore*> includes, std::vector<IComponentStore*> excludes,
               std::size_t entityCapacity, std::size_t initialCapacity)
    : _world(&world), _includes(std::move(includes)), _excludes(std::move(excludes))
{
    _dense.reserve(initialCapacity);
    _pending.reserve(initialCapacity);
    _sparse.assign(entityCapacity, 0);
}

std::int32_t Filter::First() const
{
    for (const std::int32_t entity : _dense) {
        if (entity >= 0) {
            return entity;
        }
    }
    return NoEntity;
}

bool Filter::Matches(std::int32_t entity) const
{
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

void Filter::Append(std::int32_t entity)
{
    _dense.push_back(entity);
    _sparse[static_cast<std::size_t>(entity)] = static_cast<std::int32_t>(_dense.size());
    ++_count;
}

void Filter::Erase(std::int32_t entity)
{
    if (!Contains(entity)) {
        return;
    }
    const auto position = static_cast<std::size_t>(_sparse[static_cast<std::size_t>(entity)] - 1);
    _sparse[static_cast<std::size_t>(entity)] = 0;
    --_count;
    if (position + 1 == _dense.size()) {
        _dense.pop_back();
    } else {
        _dense[position] = NoEntity;
        ++_holes;
    }
    if (_count == 0) {
        _dense.clear();
        _holes = 0;
    } else {
        CompactIfSparse();
    }
}

void Filter::CompactIfSparse()
{
    if (_holes < MinHolesToCompact || _holes * 2 < static_cast<int>(_dense.size())) {
        return;
    }
    // Keep the match order: slide the members down over the holes.
    std::size_t write = 0;
    for (std::size_t read = 0; read < _dense.size(); ++read) {
        const std::int32_t entity = _dense[read];
        if (entity >= 0) {
            _dense[write] = entity;
            _sparse[static_cast<std::size_t>(entity)] = static_cast<std::int32_t>(write + 1);
            ++write;
        }
    }
    _dense.resize(write);
    _holes = 0;
}

void Filter::Unlock()
{
    if (--_lockCount == 0) {
        ApplyChanges();
    }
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
