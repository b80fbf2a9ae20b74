/*
 * Keeps one entry per address and type, counts the requests holding it and runs its load at most
 * once. A request finds or creates its entry under the cache lock; a new one is queued on the
 * main-thread pump if there is one, else loaded on the spot. The load settles status and object
 * before it tells the waiters. An entry leaves the cache when its load fails or is dropped, or
 * once the load has run and no reference is left.
 */
#include "engine/assets/AssetManager.h"

#include "engine/assets/AssetPaths.h"
#include "engine/async/MainThreadPump.h"
#include "engine/serialize/TypeRegistry.h"

#include <map>
#include <mutex>

namespace Engine::Assets {

namespace {

struct Cache {
    std::recursive_mutex mutex;
    // The type is part of the key: one address loaded as TextAsset and as JsonAsset makes two
    // entries, each with its own object and count.
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<Detail::AssetEntry>, std::less<>> entries;
    std::size_t loadsStarted = 0;
};

Cache& C()
{
    static Cache cache;
    return cache;
}

void Forget(const Detail::AssetEntry& entry)
{
    Cache& cache = C();
    std::lock_guard lock(cache.mutex);
    const auto it = cache.entries.find(std::make_pair(entry.Address, entry.Type));
    // The key may belong to a newer entry by now: after Clear, a second request for the address
    // makes its own, and releasing the first handle must not remove that one.
    if (it != cache.entries.end() && it->second.get() == &entry) {
        cache.entries.erase(it);
    }
}

} // namespace

void Detail::AssetEntry::RunNow()
{
    if (Ran) {
        return;
    }
    // Set before loading, so a nested call returns at once, as does the queued job when
    // WaitForCompletion got here first.
    Ran = true;
    try {
        if (Loader == nullptr) {
            throw AssetLoadException(fmt::format("{}: no loader for {}", Address, Engine::Serialize::TypeRegistry::DisplayName(Type)));
        }
        const auto file = AssetPaths::Resolve(Address, Loader->Extensions);
        if (!file) {
            throw AssetLoadException(fmt::format("Loading the asset failed: no content at address {}", Address));
        }
        Object = Loader->Load(AssetSource{Address, *file});
        if (!Object) {
            throw AssetLoadException(fmt::format("{}: the {} loader gave nothing", Address, Loader->TypeName));
        }
        Status = AsyncStatus::Succeeded;
    } catch (const std::exception& error) {
        Status = AsyncStatus::Failed;
        Error = error.what();
        Object.reset();
    }
    if (Status == AsyncStatus::Failed) {
        // Comes before the waiters run, so one that asks for the address again starts a fresh load
        // instead of getting this failure.
        Forget(*this);
    }
    // Each waiter holds a handle state that in turn holds this entry. Emptying the list breaks
    // that cycle, which would otherwise keep both alive.
    auto waiters = std::move(Waiters);
    Waiters.clear();
    for (auto& waiter : waiters) {
        waiter.Done();
    }
    // The count can be zero already: a handle released before the load ran leaves the entry in
    // place, and it is dropped here.
    if (References <= 0) {
        Forget(*this);
        Object.reset();
    }
}

void Detail::AssetEntry::Abandon()
{
    // The guard in Acquire calls this after a normal run too; then there is nothing left to do.
    if (Ran) {
        return;
    }
    Ran = true;
    Status = AsyncStatus::Failed;
    Error = fmt::format("{}: the load was dropped before it ran", Address);
    Forget(*this);
    auto waiters = std::move(Waiters);
    Waiters.clear();
    for (auto& waiter : waiters) {
        waiter.Drop();
    }
}

void Detail::ReleaseEntry(const std::shared_ptr<AssetEntry>& entry)
{
    // Counts down even before the load ran, since RunNow checks the count at its end.
    if (--entry->References > 0 || !entry->Ran) {
        return;
    }
    Forget(*entry);
    // Ends the cache's share only: an object held through Shared() lives on, but a plain pointer
    // from Result() does not keep it.
    entry->Object.reset();
}

std::shared_ptr<Detail::AssetEntry> AssetManager::Acquire(std::string address, std::type_index type)
{
    Cache& cache = C();
    std::shared_ptr<Detail::AssetEntry> entry;
    {
        std::lock_guard lock(cache.mutex);
        // Copies the address, because the entry takes the original by move.
        auto key = std::make_pair(address, type);
        if (auto it = cache.entries.find(key); it != cache.entries.end()) {
            ++it->second->References;
            return it->second;
        }
        entry = std::make_shared<Detail::AssetEntry>(std::move(address), type);
        entry->Loader = AssetLoaders::Find(type);
        entry->References = 1;
        cache.entries.emplace(std::move(key), entry);
        ++cache.loadsStarted;
    }
    // Starts the load after the lock is gone, so a slow read here does not hold up other requests.
    if (auto* pump = Engine::Async::MainThreadPump::Current()) {
        // A pump torn down with the load still queued drops it unrun: the guard abandons the entry then.
        struct PendingLoad {
            explicit PendingLoad(std::shared_ptr<Detail::AssetEntry> loading) : Entry(std::move(loading)) {}
            PendingLoad(const PendingLoad&) = delete;
            PendingLoad& operator=(const PendingLoad&) = delete;
            ~PendingLoad() { Entry->Abandon(); }
            std::shared_ptr<Detail::AssetEntry> Entry;
        };
        // Shared, so copies of the posted lambda have one guard between them and Abandon runs only
        // when the last is gone.
        auto pending = std::make_shared<PendingLoad>(entry);
        pump->Post([pending] { pending->Entry->RunNow(); });
    } else {
        entry->RunNow();
    }
    return entry;
}

bool AssetManager::Exists(std::string_view address)
{
    return AssetPaths::Exists(address);
}

int AssetManager::ReferenceCount(std::string_view address, std::type_index type)
{
    Cache& cache = C();
    std::lock_guard lock(cache.mutex);
    const auto it = cache.entries.find(std::make_pair(std::string(address), type));
    return it != cache.entries.end() ? it->second->References : 0;
}

std::size_t AssetManager::CachedCount()
{
    Cache& cache = C();
    std::lock_guard lock(cache.mutex);
    return cache.entries.size();
}

std::size_t AssetManager::LoadsStarted()
{
    return C().loadsStarted;
}

void AssetManager::Clear()
{
    Cache& cache = C();
    std::lock_guard lock(cache.mutex);
    // Loads still queued run all the same, as their guard holds the entry, but a later request
    // loads afresh. LoadsStarted keeps its count.
    cache.entries.clear();
}

} // namespace Engine::Assets
