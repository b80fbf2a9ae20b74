#pragma once

#include "core/config/IBuiltInResources.h"
#include "core/services/IAssetPlatform.h"
#include "engine/assets/AssetLoadException.h"
#include "engine/assets/AssetManager.h"
#include "engine/assets/Template.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

namespace Orv::Core {

// The asset manager's platform over the engine's asset system. Each load keeps its engine handle, which
// holds one reference; Release gives back one handle of the object.
class EngineAssetPlatform : public IAssetPlatform {
public:
    // The asset types the game requests by address (configuration assets, sprites, clips, meshes...).
    template <typename T>
    void RegisterAssetType()
    {
        _loaders[std::type_index(typeid(T))] = [this](std::string address) -> Engine::Async::Task<AssetLoadResult> {
            auto handle = Engine::Assets::AssetManager::LoadAsync<T>(std::move(address));
            return Await<T>(std::move(handle));
        };
    }

    Engine::Async::Task<AssetLoadResult> LoadAsset(std::string address, std::type_index type) override;
    Engine::Async::Task<AssetLoadResult> LoadTemplate(std::string address) override;
    void Release(const void* object) override;

private:
    template <typename T>
    Engine::Async::Task<AssetLoadResult> Await(Engine::Assets::AssetHandle<T> handle)
    {
        AssetLoadResult result;
        try {
            co_await handle.Task();
        } catch (const std::exception& error) {
            result.Error = error.what();
            co_return result;
        }
        auto shared = handle.Shared();
        Keep(shared.get(), [handle]() mutable { handle.Release(); });
        co_return AssetLoadResult{true, shared, std::type_index(typeid(T)), {}};
    }
    void Keep(const void* object, std::function<void()> release);

    std::map<std::type_index, std::function<Engine::Async::Task<AssetLoadResult>(std::string)>> _loaders;
    std::mutex _lock;
    std::map<const void*, std::vector<std::function<void()>>> _handles;
};

// Teaches the engine's asset system to read the game's configuration assets (the global storage and the
// level configurations) with the strict configuration reader; the storage gets the built-in resources
// its tables come from.
void RegisterConfigAssetLoaders(std::shared_ptr<const IBuiltInResources> builtIn);

// Icons as the interface shows them: a Sprite names its image file's address for the UI image to draw
// (the renderer decodes the pixels); a missing image is a failed load.
void RegisterSpriteAssetLoader();

// The built-in resources of the engine ("Configs/enemies.txt" is assets/Resources/Configs/enemies.txt).
class EngineBuiltInResources : public IBuiltInResources {
public:
    std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path) const override;
};

} // namespace Orv::Core
