#pragma once

#include "core/services/IAssetPlatform.h"
#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace Orv::Core {

// A cached asset asked for as a type it is not.
class AssetTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads content by address. Component types come from scene-object templates (the template's own
// component, for the caller to instantiate); every other type is an asset.
class IResourceManager {
public:
    virtual ~IResourceManager() = default;

    template <typename T>
    Engine::Async::Task<std::shared_ptr<T>> LoadResourceAsync(std::string resourceId,
                                                              Engine::Async::CancellationToken token = {});
    virtual void UnloadResource(const std::string& resourceId) = 0;

protected:
    struct CachedAsset {
        std::shared_ptr<void> Object;
        std::type_index Type;
    };

    // The type-erased roads the template above takes.
    virtual std::optional<CachedAsset> FindCachedAsset(const std::string& key) = 0;
    virtual std::shared_ptr<Engine::Scene::GameObject> FindCachedTemplate(const std::string& key) = 0;
    virtual Engine::Async::Task<CachedAsset> LoadAssetResource(std::string key, std::type_index type) = 0;
    virtual Engine::Async::Task<std::shared_ptr<Engine::Scene::GameObject>> LoadTemplateResource(std::string key) = 0;
    virtual void CacheTemplate(const std::string& key, std::shared_ptr<Engine::Scene::GameObject> loaded) = 0;

    template <typename T>
    static std::shared_ptr<T> Convert(const std::string& key, const CachedAsset& asset)
    {
        if (asset.Type != std::type_index(typeid(T))) {
            throw AssetTypeError("Asset with " + key + " key cannot be converted to " + Engine::Core::TypeName::Of<T>());
        }
        return std::static_pointer_cast<T>(asset.Object);
    }
};

template <typename T>
Engine::Async::Task<std::shared_ptr<T>> IResourceManager::LoadResourceAsync(std::string resourceId,
                                                                            Engine::Async::CancellationToken)
{
    // The token is accepted and not consulted: a started load runs to its end and is cached.
    if (auto cached = FindCachedAsset(resourceId)) {
        co_return Convert<T>(resourceId, *cached);
    }
    if constexpr (std::is_base_of_v<Engine::Scene::Component, T>) {
        if (auto cachedTemplate = FindCachedTemplate(resourceId)) {
            if (auto* component = cachedTemplate->template GetComponent<T>()) {
                co_return std::shared_ptr<T>(cachedTemplate, component);
            }
        }
        auto loaded = co_await LoadTemplateResource(resourceId);
        auto* component = loaded->template GetComponent<T>();
        if (component == nullptr) {
            // The template stays loaded and is not cached.
            throw std::runtime_error("Loaded asset with " + resourceId + " key hasn't a component " + Engine::Core::TypeName::Of<T>());
        }
        CacheTemplate(resourceId, loaded);
        co_return std::shared_ptr<T>(loaded, component);
    } else {
        auto loaded = co_await LoadAssetResource(resourceId, std::type_index(typeid(T)));
        co_return Convert<T>(resourceId, loaded);
    }
}

} // namespace Orv::Core
