#pragma once

#include "core/services/IAssetPlatform.h"
#include "core/services/IResourceManager.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Orv::Core {

// The asset manager: every address is loaded once through the platform and kept in one of two caches,
// assets and scene-object templates, each entry holding exactly one platform reference.
class AssetResourceManager : public IResourceManager {
public:
    explicit AssetResourceManager(std::shared_ptr<IAssetPlatform> platform) : _platform(std::move(platform)) {}
    ~AssetResourceManager() override = default;
    AssetResourceManager(const AssetResourceManager&) = delete;
    AssetResourceManager& operator=(const AssetResourceManager&) = delete;

    // Releases the asset entry of the address if there is one, else its template entry.
    void UnloadResource(const std::string& resourceId) override;
    // Unloads everything: the asset cache first, then the template cache.
    void Dispose();

    std::size_t CachedAssetCount() const;
    std::size_t CachedTemplateCount() const;

protected:
    std::optional<CachedAsset> FindCachedAsset(const std::string& key) override;
    std::shared_ptr<Engine::Scene::GameObject> FindCachedTemplate(const std::string& key) override;
    Engine::Async::Task<CachedAsset> LoadAssetResource(std::string key, std::type_index type) override;
    Engine::Async::Task<std::shared_ptr<Engine::Scene::GameObject>> LoadTemplateResource(std::string key) override;
    void CacheTemplate(const std::string& key, std::shared_ptr<Engine::Scene::GameObject> loaded) override;

private:
    std::shared_ptr<IAssetPlatform> _platform;
    // Locks are held only around map operations, never across a load.
    mutable std::recursive_mutex _cachedObjectsLock;
    std::map<std::string, CachedAsset> _cachedObjectsByKeys;
    mutable std::recursive_mutex _cachedSceneObjectsLock;
    std::map<std::string, std::shared_ptr<Engine::Scene::GameObject>> _cachedSceneObjectsByKeys;
};

} // namespace Orv::Core
