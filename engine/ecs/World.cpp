#include "engine/ecs/World.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace Engine::Ecs {

World::World(Config config) : _config(config)
{
    _entities.reserve(config.Entities);
    _entityCapacity = std::max<std::size_t>(config.Entities, 1);
    _types.resize(_entityCapacity * _rowSize);
}

World::~World()
{
    Destroy();
    _filters.clear();
}

void World::Destroy()
{
    if (_destroyed) {
        return;
    }
    _destroyed = true;
    // Stores go before the resources: stored values may hand pooled objects back to them.
    // Filters stay until the world object goes: a walk running now still unlocks its filter, and
    // systems that kept one walk nothing.
    for (auto& filter : _filters) {
        filter->Close();
    }
    _storesWithDeferredSlots.clear();
    _includedIn.clear();
    _excludedFrom.clear();
    _stores.clear();
    _entities.clear();
    _types.clear();
    _freeIds.clear();
    _resources.clear();
}

void World::ThrowIfDestroyed() const
{
    if (_destroyed) {
        throw WorldDestroyedException("[World]: the world was destroyed");
    }
}

std::int32_t World::NewEntity()
{
    ThrowIfDestroyed();
    if (!_freeIds.empty()) {
        const std::int32_t id = _freeIds.back();
        _freeIds.pop_back();
        auto& record = _entities[static_cast<std::size_t>(id)];
        // A dead id holds the negated generation of its last life; the next one differs from it.
        const std::int32_t previous = -record.Gen;
        record.Gen = previous == std::numeric_limits<std::int32_t>::max() ? 1 : previous + 1;
        return id;
    }
    const auto id = static_cast<std::int32_t>(_entities.size());
    if (_entities.size() + 1 > _entityCapacity) {
        GrowEntityCapacity(_entities.size() + 1);
    }
    _entities.push_back(EntityRecord{1, 0});
    return id;
}

void World::GrowEntityCapacity(std::size_t needed)
{
    std::size_t capacity = _entityCapacity;
    while (capacity < needed) {
        capacity *= 2;
    }
    _entityCapacity = capacity;
    _types.resize(_entityCapacity * _rowSize);
    for (auto& store : _stores) {
        if (store) {
            store->ResizeSparse(capacity);
        }
    }
    for (auto& filter : _filters) {
        filter->ResizeSparse(capacity);
    }
}

void World::DeleteEntity(std::int32_t entity)
{
    if (!IsEntityAlive(entity)) {
        return;
    }
    auto& record = _entities[static_cast<std::size_t>(entity)];
    // Leave every filter first, then drop the values quietly, so no filter sees the half-deleted
    // entity match in between.
    const std::int32_t* types = TypesOf(entity);
    for (std::int32_t i = 0; i < record.Count; ++i) {
        for (Filter* filter : _includedIn[static_cast<std::size_t>(types[i])]) {
            filter->OnUnmatch(entity, record.Gen);
        }
    }
    for (std::int32_t i = 0; i < record.Count; ++i) {
        _stores[static_cast<std::size_t>(types[i])]->RemoveSilently(entity);
    }
    record.Count = 0;
    record.Gen = -record.Gen;
    _freeIds.push_back(entity);
}

std::vector<ComponentType> World::GetComponentTypes(std::int32_t entity) const
{
    std::vector<ComponentType> types;
    if (!IsEntityAlive(entity)) {
        return types;
    }
    const std::int32_t* row = TypesOf(entity);
    for (std::int32_t i = 0; i < _entities[static_cast<std::size_t>(entity)].Count; ++i) {
        types.push_back(ComponentType::FromId(row[i]));
    }
    return types;
}

IComponentStore& World::GetStore(ComponentType type)
{
    if (!type.IsValid()) {
        throw NullReferenceException("[World]: no component type given");
    }
    return StoreById(type.Id());
}

IComponentStore* World::FindStore(ComponentType type) const
{
    const auto id = static_cast<std::size_t>(type.Id());
    return type.IsValid() && id < _stores.size() ? _stores[id].get() : nullptr;
}

IComponentStore& World::StoreById(int typeId)
{
    const auto id = static_cast<std::size_t>(typeId);
    if (id < _stores.size() && _stores[id]) {
        return *_stores[id];
    }
    return CreateStore(typeId);
}

void World::EnsureTypeSlot(int typeId)
{
    const auto needed = static_cast<std::size_t>(typeId) + 1;
    if (_stores.size() < needed) {
        _stores.resize(needed);
        _includedIn.resize(needed);
        _excludedFrom.resize(needed);
    }
}

IComponentStore& World::CreateStore(int typeId)
{
    ThrowIfDestroyed();
    const ComponentTypeInfo* info = Detail::TypeInfoById(typeId);
    if (info == nullptr || info->CreateStore == nullptr) {
        throw NullReferenceException("[World]: unknown component type id " + std::to_string(typeId));
    }
    EnsureTypeSlot(typeId);
    auto store = info->CreateStore(*this, typeId);
    store->ResizeSparse(_entityCapacity);
    _stores[static_cast<std::size_t>(typeId)] = std::move(store);
    return *_stores[static_cast<std::size_t>(typeId)];
}

Filter& World::GetFilter(std::span<const ComponentType> includes, std::span<const ComponentType> excludes,
                         std::size_t capacity)
{
    ThrowIfDestroyed();
    if (includes.empty()) {
        throw std::invalid_argument("[World]: a filter needs at least one included type");
    }
    std::vector<IComponentStore*> inc;
    std::vector<IComponentStore*> exc;
    for (const ComponentType type : includes) {
        inc.push_back(&GetStore(type));
    }
    for (const ComponentType type : excludes) {
        exc.push_back(&GetStore(type));
    }
    const auto byType = [](const IComponentStore* a, const IComponentStore* b) { return a->TypeId() < b->TypeId(); };
    std::sort(inc.begin(), inc.end(), byType);
    inc.erase(std::unique(inc.begin(), inc.end()), inc.end());
    std::sort(exc.begin(), exc.end(), byType);
    exc.erase(std::unique(exc.begin(), exc.end()), exc.end());
    for (IComponentStore* store : inc) {
        if (std::find(exc.begin(), exc.end(), store) != exc.end()) {
            throw std::invalid_argument("[World]: a filter cannot include and exclude one type");
        }
    }

    // One filter per signature: systems that ask for the same types share it.
    for (auto& filter : _filters) {
        if (filter->Includes() == inc && filter->Excludes() == exc) {
            return *filter;
        }
    }
    _filters.push_back(std::make_unique<Filter>(*this, inc, exc, _entityCapacity, capacity));
    Filter& filter = *_filters.back();
    for (IComponentStore* store : inc) {
        _includedIn[static_cast<std::size_t>(store->TypeId())].push_back(&filter);
    }
    for (IComponentStore* store : exc) {
        _excludedFrom[static_cast<std::size_t>(store->TypeId())].push_back(&filter);
    }
    for (std::size_t id = 0; id < _entities.size(); ++id) {
        const auto entity = static_cast<std::int32_t>(id);
        if (_entities[id].Gen > 0 && filter.Matches(entity)) {
            filter.Append(entity);
        }
    }
    return filter;
}

void World::OnAdded(std::int32_t entity, int typeId)
{
    if (static_cast<std::size_t>(_entities[static_cast<std::size_t>(entity)].Count) == _rowSize) {
        WidenRows();
    }
    auto& record = _entities[static_cast<std::size_t>(entity)];
    TypesOf(entity)[record.Count++] = typeId;
    for (Filter* filter : _includedIn[static_cast<std::size_t>(typeId)]) {
        if (filter->Matches(entity)) {
            filter->OnMatch(entity, record.Gen);
        }
    }
    for (Filter* filter : _excludedFrom[static_cast<std::size_t>(typeId)]) {
        filter->OnUnmatch(entity, record.Gen);
    }
}

void World::OnBeforeRemove(std::int32_t entity, int typeId)
{
    const std::int32_t gen = _entities[static_cast<std::size_t>(entity)].Gen;
    for (Filter* filter : _includedIn[static_cast<std::size_t>(typeId)]) {
        filter->OnUnmatch(entity, gen);
    }
}

void World::OnAfterRemove(std::int32_t entity, int typeId)
{
    auto& record = _entities[static_cast<std::size_t>(entity)];
    // Shift the rest down, so the row stays in the order the types were attached.
    std::int32_t* row = TypesOf(entity);
    std::int32_t* end = row + record.Count;
    std::int32_t* at = std::find(row, end, typeId);
    if (at != end) {
        std::copy(at + 1, end, at);
        --record.Count;
    }
    if (record.Count == 0) {
        DeleteEntity(entity);
        return;
    }
    for (Filter* filter : _excludedFrom[static_cast<std::size_t>(typeId)]) {
        if (filter->Matches(entity)) {
            filter->OnMatch(entity, record.Gen);
        }
    }
}

void World::WidenRows()
{
    const std::size_t wider = _rowSize * 2;
    std::vector<std::int32_t> types(_entityCapacity * wider);
    for (std::size_t id = 0; id < _entities.size(); ++id) {
        std::copy_n(_types.data() + id * _rowSize, _entities[id].Count, types.data() + id * wider);
    }
    _types = std::move(types);
    _rowSize = wider;
}

int World::NextResourceId()
{
    static std::atomic<int> next{0};
    return next++;
}

IComponentStore::IComponentStore(World& world, int typeId)
    : _world(&world), _activeWalks(&world._activeWalks), _typeId(typeId)
{
}

void IComponentStore::NotifyDeferredSlots()
{
    _world->_storesWithDeferredSlots.push_back(this);
}

void World::ReleaseDeferredSlots()
{
    for (IComponentStore* store : _storesWithDeferredSlots) {
        store->ReleaseDeferredSlots();
    }
    _storesWithDeferredSlots.clear();
}

void IComponentStore::NotifyAdded(std::int32_t entity)
{
    _world->OnAdded(entity, _typeId);
}

void IComponentStore::NotifyBeforeRemove(std::int32_t entity)
{
    _world->OnBeforeRemove(entity, _typeId);
}

void IComponentStore::NotifyAfterRemove(std::int32_t entity)
{
    _world->OnAfterRemove(entity, _typeId);
}

} // namespace Engine::Ecs
