#include "engine/ecs/World.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>
#include <stdexcept>

namespace Engine::Ecs {

namespace {

// Whether an entity's list of types (a row's types) holds the type.
bool Lists(const std::int32_t* types, std::int32_t count, std::int32_t type)
{
    return std::find(types, types + count, type) != types + count;
}

} // namespace

World::World(Config config) : _config(config)
{
    // Room for the configured count up front (untouched memory costs nothing until ids use it).
    while (_entityCapacity < config.Entities && _segmentCount < Segments) {
        AddSegment();
    }
    _freeRows.fill(-1);
}

World::~World()
{
    Destroy();
    _filters.clear();
    FreeSegments();
}

void World::AddSegment()
{
    const std::size_t size = SegmentSize(_segmentCount);
    // Raw storage: a record is written when its id is first handed out.
    _segments[_segmentCount] = static_cast<EntityRecord*>(::operator new(size * sizeof(EntityRecord)));
    ++_segmentCount;
    _entityCapacity += size;
}

void World::FreeSegments()
{
    for (std::size_t segment = 0; segment < _segmentCount; ++segment) {
        ::operator delete(_segments[segment]);
        _segments[segment] = nullptr;
    }
    _segmentCount = 0;
    _entityCapacity = 0;
    _entityCount = 0;
}

void World::Destroy()
{
    if (_destroyed) {
        return;
    }
    _destroyed = true;
    ++_valueChanges;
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
    FreeSegments();
    _rows.clear();
    _freeRows.fill(-1);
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
        auto& record = Record(static_cast<std::size_t>(id));
        // A dead id holds the negated generation of its last life; the next one differs from it.
        const std::int32_t previous = -record.Gen;
        record.Gen = previous == std::numeric_limits<std::int32_t>::max() ? 1 : previous + 1;
        return id;
    }
    if (_entityCount == _entityCapacity) {
        if (_segmentCount == Segments) {
            throw std::length_error("[World]: no entity ids left");
        }
        AddSegment();
    }
    const auto id = static_cast<std::int32_t>(_entityCount);
    new (&Record(_entityCount)) EntityRecord{1, -1};
    ++_entityCount;
    return id;
}

std::int32_t World::TakeRow(int sizeClass)
{
    std::int32_t row = _freeRows[static_cast<std::size_t>(sizeClass)];
    if (row >= 0) {
        _freeRows[static_cast<std::size_t>(sizeClass)] = _rows[static_cast<std::size_t>(row)];
    } else {
        row = static_cast<std::int32_t>(_rows.size());
        _rows.resize(_rows.size() + static_cast<std::size_t>(4 << sizeClass));
    }
    _rows[static_cast<std::size_t>(row)] = 0;
    _rows[static_cast<std::size_t>(row) + 1] = sizeClass;
    return row;
}

void World::FreeRow(std::int32_t row)
{
    const auto sizeClass = static_cast<std::size_t>(_rows[static_cast<std::size_t>(row) + 1]);
    _rows[static_cast<std::size_t>(row)] = _freeRows[sizeClass];
    _freeRows[sizeClass] = row;
}

void World::DeleteEntity(std::int32_t entity)
{
    if (!IsEntityAlive(entity)) {
        return;
    }
    const std::int32_t gen = Record(static_cast<std::size_t>(entity)).Gen;
    const std::int32_t row = Record(static_cast<std::size_t>(entity)).Row;
    if (row >= 0) {
        // Leave every filter first, then drop the values quietly, so no filter sees the half-deleted
        // entity match in between. The row is read afresh each time: a value's reset may make entities.
        // A filter is told once, through its lowest included type, and not at all when the entity holds
        // too few types to be a member: telling a non-member it left changes nothing, locked or not, as
        // whatever it joined in the walk it left again when it lost a type the filter needs.
        const auto at = static_cast<std::size_t>(row);
        const std::int32_t count = _rows[at];
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t type = _rows[at + 2 + static_cast<std::size_t>(i)];
            for (const FilterRef& ref : _includedIn[static_cast<std::size_t>(type)]) {
                if (ref.Includes > count) {
                    break;
                }
                if (ref.FirstInclude == type) {
                    ref.Target->OnUnmatch(entity, gen);
                }
            }
        }
        for (std::int32_t i = 0; i < count; ++i) {
            _stores[static_cast<std::size_t>(_rows[at + 2 + static_cast<std::size_t>(i)])]->RemoveSilently(entity);
        }
        FreeRow(row);
    }
    auto& record = Record(static_cast<std::size_t>(entity));
    record.Row = -1;
    record.Gen = -gen;
    _freeIds.push_back(entity);
}

std::vector<ComponentType> World::GetComponentTypes(std::int32_t entity) const
{
    std::vector<ComponentType> types;
    if (!IsEntityAlive(entity)) {
        return types;
    }
    const std::int32_t row = Record(static_cast<std::size_t>(entity)).Row;
    if (row < 0) {
        return types;
    }
    const std::int32_t* list = _rows.data() + row;
    for (std::int32_t i = 0; i < list[0]; ++i) {
        types.push_back(ComponentType::FromId(list[2 + i]));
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
    // Taken out while in use, so a lookup made from inside this one (none today) could not clobber them.
    std::vector<IComponentStore*> inc = std::move(_lookupIncludes);
    std::vector<IComponentStore*> exc = std::move(_lookupExcludes);
    inc.clear();
    exc.clear();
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
            _lookupIncludes = std::move(inc);
            _lookupExcludes = std::move(exc);
            return *filter;
        }
    }
    _filters.push_back(std::make_unique<Filter>(*this, inc, exc, capacity));
    Filter& filter = *_filters.back();
    const FilterRef ref{&filter, static_cast<std::int32_t>(inc.size()), inc.front()->TypeId()};
    const auto place = [&ref](std::vector<FilterRef>& refs) {
        const auto fewer = [](std::int32_t includes, const FilterRef& other) { return includes < other.Includes; };
        const auto at = std::upper_bound(refs.begin(), refs.end(), ref.Includes, fewer);
        refs.insert(at, ref);
    };
    for (IComponentStore* store : inc) {
        place(_includedIn[static_cast<std::size_t>(store->TypeId())]);
    }
    for (IComponentStore* store : exc) {
        place(_excludedFrom[static_cast<std::size_t>(store->TypeId())]);
    }
    for (std::size_t id = 0; id < _entityCount; ++id) {
        const auto entity = static_cast<std::int32_t>(id);
        if (Record(id).Gen > 0 && filter.Matches(entity)) {
            filter.Append(entity);
        }
    }
    _lookupIncludes = std::move(inc);
    _lookupExcludes = std::move(exc);
    return filter;
}

void World::OnAdded(std::int32_t entity, int typeId)
{
    std::int32_t row = Record(static_cast<std::size_t>(entity)).Row;
    if (row < 0) {
        row = TakeRow(0);
    } else if (const int sizeClass = _rows[static_cast<std::size_t>(row) + 1];
               _rows[static_cast<std::size_t>(row)] == RowCapacity(sizeClass)) {
        const std::int32_t wider = TakeRow(sizeClass + 1);
        const std::int32_t count = _rows[static_cast<std::size_t>(row)];
        std::copy_n(_rows.begin() + row + 2, count, _rows.begin() + wider + 2);
        _rows[static_cast<std::size_t>(wider)] = count;
        FreeRow(row);
        row = wider;
    }
    auto& record = Record(static_cast<std::size_t>(entity));
    record.Row = row;
    std::int32_t& count = _rows[static_cast<std::size_t>(row)];
    _rows[static_cast<std::size_t>(row + 2 + count)] = typeId;
    ++count;
    const std::int32_t held = count;
    // A filter that includes more types than the entity holds cannot match, so no store is asked. An
    // entity's first component is the common case (every event, request and timer is a new entity with
    // one component), and there the answers are known without asking each store: a filter includes at
    // least one type and never includes and excludes the same one, so the entity was in no filter
    // before, and now it matches exactly the filters whose one included type is this. Past the first, a
    // filter's lowest included type is looked for in the entity's own list (the line just written) before
    // the filter and its stores are read: an entity without it is no member, before or after.
    const bool first = held == 1;
    const std::int32_t* types = _rows.data() + row + 2;
    const auto holds = [types, held](std::int32_t type) { return Lists(types, held, type); };
    for (const FilterRef& ref : _includedIn[static_cast<std::size_t>(typeId)]) {
        if (ref.Includes > held) {
            break;
        }
        if (first || ((ref.FirstInclude == typeId || holds(ref.FirstInclude)) && ref.Target->Matches(entity))) {
            ref.Target->OnMatch(entity, record.Gen);
        }
    }
    if (first) {
        return;
    }
    // Only an entity that held every included type besides this one can have been a member.
    for (const FilterRef& ref : _excludedFrom[static_cast<std::size_t>(typeId)]) {
        if (ref.Includes >= held) {
            break;
        }
        if (holds(ref.FirstInclude)) {
            ref.Target->OnUnmatch(entity, record.Gen);
        }
    }
}

void World::OnBeforeRemove(std::int32_t entity, int typeId)
{
    const EntityRecord& record = Record(static_cast<std::size_t>(entity));
    // The entity still holds the type, so it has a row; a filter including more types than it holds
    // never had it as a member.
    const std::int32_t held = record.Row < 0 ? std::numeric_limits<std::int32_t>::max()
                                             : _rows[static_cast<std::size_t>(record.Row)];
    for (const FilterRef& ref : _includedIn[static_cast<std::size_t>(typeId)]) {
        if (ref.Includes > held) {
            break;
        }
        ref.Target->OnUnmatch(entity, record.Gen);
    }
}

void World::OnAfterRemove(std::int32_t entity, int typeId)
{
    auto& record = Record(static_cast<std::size_t>(entity));
    if (record.Row < 0) {
        return;
    }
    // Shift the rest down, so the row stays in the order the types were attached.
    std::int32_t& count = _rows[static_cast<std::size_t>(record.Row)];
    std::int32_t* row = _rows.data() + record.Row + 2;
    std::int32_t* end = row + count;
    std::int32_t* at = std::find(row, end, typeId);
    if (at != end) {
        std::copy(at + 1, end, at);
        --count;
    }
    if (count == 0) {
        DeleteEntity(entity);
        return;
    }
    // Most filters that exclude a type include one the entity does not hold: their lowest included type is
    // looked for in the entity's own list first, as when a type is added.
    for (const FilterRef& ref : _excludedFrom[static_cast<std::size_t>(typeId)]) {
        if (ref.Includes > count) {
            break;
        }
        if (Lists(row, count, ref.FirstInclude) && ref.Target->Matches(entity)) {
            ref.Target->OnMatch(entity, record.Gen);
        }
    }
}

int World::NextResourceId()
{
    static std::atomic<int> next{0};
    return next++;
}

IComponentStore::IComponentStore(World& world, int typeId)
    : _world(&world), _activeWalks(&world._activeWalks), _valueChanges(&world._valueChanges), _typeId(typeId)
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

bool IComponentStore::EntityIsAlive(std::int32_t entity) const
{
    return _world->IsEntityAlive(entity);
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
