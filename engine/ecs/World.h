#pragma once

#include "engine/ecs/ComponentStore.h"
#include "engine/ecs/ComponentType.h"
#include "engine/ecs/NullReferenceException.h"
#include "engine/ecs/WorldDestroyedException.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/PackedEntity.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Engine::Ecs {

template <typename... T>
struct Include {};
template <typename... T>
struct Exclude {};

// One entity world: int32 ids reused after death, a generation per id, one store per component type
// (made on first use) and the cached filters. A world is shared-owned: code that may run after its
// scene ended (late continuations) keeps it and asks IsDestroyed() or the liveness test.
class World {
public:
    struct Config {
        // Entity slots and values per store made before anything has to grow.
        std::size_t Entities = 512;
        std::size_t StoreCapacity = 64;
    };

    static std::shared_ptr<World> Create() { return std::make_shared<World>(Config{}); }
    static std::shared_ptr<World> Create(Config config) { return std::make_shared<World>(config); }

    explicit World(Config config);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    [[nodiscard]] const Config& GetConfig() const { return _config; }

    // Deletes every entity, store and filter and flags the world; it stays addressable.
    void Destroy();
    [[nodiscard]] bool IsDestroyed() const { return _destroyed; }
    [[nodiscard]] bool IsAlive() const { return !_destroyed; }

    // A live id holding no component.
    std::int32_t NewEntity();
    // Deletes the entity and all its components; nothing for a dead id.
    void DeleteEntity(std::int32_t entity);
    [[nodiscard]] bool IsEntityAlive(std::int32_t entity) const
    {
        return static_cast<std::size_t>(entity) < _entityCount && Record(static_cast<std::size_t>(entity)).Gen > 0;
    }
    // Positive while alive, non-positive once dead; 0 for an id the world never handed out.
    [[nodiscard]] std::int32_t GetGeneration(std::int32_t entity) const
    {
        return static_cast<std::size_t>(entity) < _entityCount ? Record(static_cast<std::size_t>(entity)).Gen : 0;
    }
    // Ids handed out so far (live or dead).
    [[nodiscard]] int GetEntitySlotCount() const { return static_cast<int>(_entityCount); }
    [[nodiscard]] int GetAliveEntitiesCount() const { return static_cast<int>(_entityCount - _freeIds.size()); }
    [[nodiscard]] int GetComponentsCount(std::int32_t entity) const
    {
        if (static_cast<std::size_t>(entity) >= _entityCount) {
            return 0;
        }
        const std::int32_t row = Record(static_cast<std::size_t>(entity)).Row;
        return row < 0 ? 0 : _rows[static_cast<std::size_t>(row)];
    }
    // The types an entity holds, in the order they were attached.
    [[nodiscard]] std::vector<ComponentType> GetComponentTypes(std::int32_t entity) const;
    // Packs with the current generation; no liveness test is made (an id out of range packs with
    // generation 0, which never passes it).
    PackedEntity Pack(std::int32_t entity) const { return PackedEntity{entity, GetGeneration(entity)}; }

    template <typename T>
    ComponentStore<T>& GetStore();
    // By runtime type; made when missing.
    IComponentStore& GetStore(ComponentType type);
    // By runtime type; null when the world has none yet.
    [[nodiscard]] IComponentStore* FindStore(ComponentType type) const;

    // The cached filter of the given types, built on first request with room for `capacity` entities;
    // entities that already match then join in id order, later ones in the order they come to match.
    template <typename Inc, typename Exc = Exclude<>>
    Filter& GetFilter(std::size_t capacity = 512);
    Filter& GetFilter(std::span<const ComponentType> includes, std::span<const ComponentType> excludes,
                      std::size_t capacity = 512);

    // Per-world objects of any type, made on first use and dropped after the stores when the world is
    // destroyed (the event bus keeps its pooled value holders here).
    template <typename R>
    R& GetResource() { return *GetResourcePtr<R>(); }
    template <typename R>
    std::shared_ptr<R> GetResourcePtr();

private:
    friend class IComponentStore;
    friend class Filter;

    void BeginWalk() { ++_activeWalks; }
    void EndWalk()
    {
        if (--_activeWalks == 0 && !_storesWithDeferredSlots.empty()) {
            ReleaseDeferredSlots();
        }
    }
    void ReleaseDeferredSlots();

    // Eight bytes per id: a bare entity costs its record and nothing else.
    struct EntityRecord {
        std::int32_t Gen = 0;
        std::int32_t Row = -1;  // where its types are listed in _rows; -1 while it holds none
    };

    // The types an entity holds, in attach order, live in a row of _rows: [count, size class, types...].
    // A row holds (4 << class) - 2 types and moves to the next class when full; rows given back wait in a
    // list per class, so reusing ids and re-adding components do not allocate.
    static constexpr int RowClasses = 16;
    std::int32_t TakeRow(int sizeClass);
    void FreeRow(std::int32_t row);
    static std::int32_t RowCapacity(int sizeClass) { return (4 << sizeClass) - 2; }

    IComponentStore& StoreById(int typeId);
    IComponentStore& CreateStore(int typeId);
    void EnsureTypeSlot(int typeId);
    void ThrowIfDestroyed() const;

    void OnAdded(std::int32_t entity, int typeId);
    void OnBeforeRemove(std::int32_t entity, int typeId);
    void OnAfterRemove(std::int32_t entity, int typeId);

    static int NextResourceId();
    template <typename R>
    static int ResourceIdOf()
    {
        static const int id = NextResourceId();
        return id;
    }

    Config _config;
    bool _destroyed = false;
    // Records in segments that never move: the first holds 512, each next one as many as all before it,
    // so making ids copies nothing and holds at most twice the memory the records need.
    static constexpr std::size_t FirstSegmentBits = 9;
    static constexpr std::size_t Segments = 32 - FirstSegmentBits;
    EntityRecord& Record(std::size_t id) const
    {
        const auto segment = static_cast<std::size_t>(std::bit_width(id >> FirstSegmentBits));
        const std::size_t base = segment == 0 ? 0 : std::size_t{1} << (FirstSegmentBits + segment - 1);
        return _segments[segment][id - base];
    }
    static std::size_t SegmentSize(std::size_t segment)
    {
        return std::size_t{1} << (FirstSegmentBits + (segment == 0 ? 0 : segment - 1));
    }
    void AddSegment();
    void FreeSegments();

    std::array<EntityRecord*, Segments> _segments{};
    std::size_t _segmentCount = 0;
    std::size_t _entityCapacity = 0;
    std::size_t _entityCount = 0;
    std::vector<std::int32_t> _rows;
    std::array<std::int32_t, RowClasses> _freeRows;
    std::vector<std::int32_t> _freeIds;
    std::vector<std::unique_ptr<IComponentStore>> _stores;
    // A filter as the lists of its types hold it, with what the add and remove paths need to know without
    // reading the filter: an entity holding fewer types than it includes cannot be a member, and of the
    // types it includes, the lowest one stands for it when an entity holding several of them is deleted.
    // Each type's lists are sorted by the count of included types (filters of one count in the order they
    // were made), so the add and remove paths stop at the first filter the entity holds too few types for.
    struct FilterRef {
        Filter* Target;
        std::int32_t Includes;
        std::int32_t FirstInclude;
    };
    std::vector<std::vector<FilterRef>> _includedIn;
    std::vector<std::vector<FilterRef>> _excludedFrom;
    std::vector<std::unique_ptr<Filter>> _filters;
    // GetFilter's sorted type lists, kept from call to call: callers that look a filter up every frame
    // (helpers without a system to hold it) allocate nothing once these have grown.
    std::vector<IComponentStore*> _lookupIncludes;
    std::vector<IComponentStore*> _lookupExcludes;
    std::vector<std::shared_ptr<void>> _resources;
    int _activeWalks = 0;
    // Counts every value freed in any store, every move of a store's values (its array grew) and the
    // world's destruction: a walk that holds value addresses may use them while this stays put.
    std::uint64_t _valueChanges = 0;
    std::vector<IComponentStore*> _storesWithDeferredSlots;
};

template <typename T>
int Detail::RegisterComponent()
{
    ComponentTypeInfo info;
    info.FullName = FullNameOf<T>();
    info.Name = Engine::Core::TypeName::Bare(info.FullName);
    info.Size = sizeof(T);
    info.CppType = &typeid(T);
    info.CreateStore = [](World& world, int typeId) -> std::unique_ptr<IComponentStore> {
        return std::make_unique<ComponentStore<T>>(world, typeId, world.GetConfig().StoreCapacity);
    };
    return RegisterType(std::move(info));
}

template <typename T>
ComponentStore<T>& World::GetStore()
{
    const int id = TypeIdOf<T>();
    if (static_cast<std::size_t>(id) < _stores.size()) [[likely]] {
        if (auto* store = _stores[static_cast<std::size_t>(id)].get()) [[likely]] {
            return static_cast<ComponentStore<T>&>(*store);
        }
    }
    return static_cast<ComponentStore<T>&>(CreateStore(id));
}

namespace Detail {
template <typename L>
struct TypeList;
template <template <typename...> class L, typename... T>
struct TypeList<L<T...>> {
    // An array, not a vector: filters are looked up by their types in frame code too.
    static std::array<ComponentType, sizeof...(T)> Types() { return {ComponentType::Of<T>()...}; }
};
} // namespace Detail

template <typename Inc, typename Exc>
Filter& World::GetFilter(std::size_t capacity)
{
    const auto includes = Detail::TypeList<Inc>::Types();
    const auto excludes = Detail::TypeList<Exc>::Types();
    return GetFilter(std::span<const ComponentType>(includes), std::span<const ComponentType>(excludes), capacity);
}

template <typename R>
std::shared_ptr<R> World::GetResourcePtr()
{
    const auto id = static_cast<std::size_t>(ResourceIdOf<R>());
    if (id >= _resources.size()) {
        _resources.resize(id + 1);
    }
    if (!_resources[id]) {
        ThrowIfDestroyed();
        _resources[id] = std::make_shared<R>();
    }
    return std::static_pointer_cast<R>(_resources[id]);
}

inline bool PackedEntity::Unpack(const World* world, std::int32_t& entity) const
{
    if (world == nullptr || world->IsDestroyed() || Id < 0 || Id >= world->GetEntitySlotCount()) {
        return false;
    }
    const std::int32_t gen = world->GetGeneration(Id);
    if (gen < 1 || gen != Gen) {
        return false;
    }
    entity = Id;
    return true;
}

inline bool PackedEntity::IsAlive(const World* world) const
{
    std::int32_t entity = 0;
    return Unpack(world, entity);
}

} // namespace Engine::Ecs
