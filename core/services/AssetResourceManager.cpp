/*
 * Keeps loaded assets and scene templates in two maps, each with its own lock, and gives platform
 * references back when entries go. Loads run with no lock held, so two loads of one address may
 * overlap; the first to reach the map is kept and the later one returns its reference.
 * LoadAssetResource stores its own result, while LoadTemplateResource only loads and leaves
 * storing to CacheTemplate.
 */
#include "core/services/AssetResourceManager.h"

#include <vector>

namespace Orv::Core {

namespace {

// With no reason given the colon is left out: "Loading of the asset failed. Key: a" against
// "Loading of the asset failed: timeout. Key: a".
[[noreturn]] void ThrowLoadFailed(const std::string& key, const std::string& why)
{
    throw std::runtime_error("Loading of the asset failed" + (why.empty() ? std::string() : ": " + why) +
                             ". Key: " + key);
}

} // namespace

std::optional<IResourceManager::CachedAsset> AssetResourceManager::FindCachedAsset(const std::string& key)
{
    std::lock_guard lock(_cachedObjectsLock);
    auto it = _cachedObjectsByKeys.find(key);
    if (it == _cachedObjectsByKeys.end()) {
        return std::nullopt;
    }
    // The copy is made under the lock, so the caller holds no reference into a map that another
    // thread may change.
    return it->second;
}

std::shared_ptr<Engine::Scene::GameObject> AssetResourceManager::FindCachedTemplate(const std::string& key)
{
    std::lock_guard lock(_cachedSceneObjectsLock);
    auto it = _cachedSceneObjectsByKeys.find(key);
    return it == _cachedSceneObjectsByKeys.end() ? nullptr : it->second;
}

Engine::Async::Task<IResourceManager::CachedAsset> AssetResourceManager::LoadAssetResource(std::string key,
                                                                                           std::type_index type)
{
    auto result = co_await _platform->LoadAsset(key, type);
    if (!result.Succeeded || !result.Object) {
        ThrowLoadFailed(key, result.Error);
    }
    // Taken only after the await: a coroutine may resume on another thread, and a mutex must be
    // unlocked by the thread that locked it.
    std::lock_guard lock(_cachedObjectsLock);
    if (auto it = _cachedObjectsByKeys.find(key); it != _cachedObjectsByKeys.end()) {
        // Another load of the address finished first: keep one reference.
        _platform->Release(result.Object.get());
        co_return it->second;
    }
    CachedAsset asset{result.Object, result.Type};
    _cachedObjectsByKeys.emplace(key, asset);
    co_return asset;
}

Engine::Async::Task<std::shared_ptr<Engine::Scene::GameObject>> AssetResourceManager::LoadTemplateResource(
    std::string key)
{
    auto result = co_await _platform->LoadTemplate(key);
    // The exact type is required because the static cast below checks nothing.
    if (!result.Succeeded || !result.Object || result.Type != std::type_index(typeid(Engine::Scene::GameObject))) {
        ThrowLoadFailed(key, result.Error);
    }
    co_return std::static_pointer_cast<Engine::Scene::GameObject>(result.Object);
}

void AssetResourceManager::CacheTemplate(const std::string& key, std::shared_ptr<Engine::Scene::GameObject> loaded)
{
    std::lock_guard lock(_cachedSceneObjectsLock);
    if (_cachedSceneObjectsByKeys.contains(key)) {
        _platform->Release(loaded.get());
        return;
    }
    _cachedSceneObjectsByKeys.emplace(key, std::move(loaded));
}

void AssetResourceManager::UnloadResource(const std::string& resourceId)
{
    {
        std::lock_guard lock(_cachedObjectsLock);
        if (auto it = _cachedObjectsByKeys.find(resourceId); it != _cachedObjectsByKeys.end()) {
            _platform->Release(it->second.Object.get());
            _cachedObjectsByKeys.erase(it);
            return;
        }
    }
    std::lock_guard lock(_cachedSceneObjectsLock);
    if (auto it = _cachedSceneObjectsByKeys.find(resourceId); it != _cachedSceneObjectsByKeys.end()) {
        _platform->Release(it->second.get());
        _cachedSceneObjectsByKeys.erase(it);
    }
}

void AssetResourceManager::Dispose()
{
    std::vector<std::string> keys;
    {
        // UnloadResource takes this lock again on the same thread, which is why the mutex is
        // recursive. The keys are copied first because each unload erases from the map being
        // walked.
        std::lock_guard lock(_cachedObjectsLock);
        for (const auto& [key, unused] : _cachedObjectsByKeys) {
            keys.push_back(key);
        }
        for (const auto& key : keys) {
            UnloadResource(key);
        }
    }
    keys.clear();
    std::lock_guard lock(_cachedSceneObjectsLock);
    for (const auto& [key, unused] : _cachedSceneObjectsByKeys) {
        keys.push_back(key);
    }
    for (const auto& key : keys) {
        // This call takes the asset lock while the template lock is held, so new code must not
        // take the two in the opposite order.
        UnloadResource(key);
    }
}

std::size_t AssetResourceManager::CachedAssetCount() const
{
    std::lock_guard lock(_cachedObjectsLock);
    return _cachedObjectsByKeys.size();
}

std::size_t AssetResourceManager::CachedTemplateCount() const
{
    std::lock_guard lock(_cachedSceneObjectsLock);
    return _cachedSceneObjectsByKeys.size();
}

} // namespace Orv::Core
