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
#include <set>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace Orv::Core {

// The asset manager's platform over the engine's asset system: every file the game reads by address and
// every cached asset goes through the engine's asset manager. Each load keeps its engine handle, which holds
// one reference; Release gives back one handle of the object.
class EngineAssetPlatform : public IAssetPlatform {
public:
    // When a load of a type completes: in the next main-thread pump, as the asset manager schedules it, or at
    // once, on the calling thread (the configuration start-up reads before its next step).
    enum class Completion { InThePump, AtOnce };

    // The asset types the game requests by address (configuration assets, sprites, clips, meshes...).
    template <typename T>
    void RegisterAssetType(Completion completion = Completion::InThePump)
    {
        _loaders[std::type_index(typeid(T))] = [this, completion](std::string address)
            -> Engine::Async::Task<AssetLoadResult> {
            auto handle = Engine::Assets::AssetManager::LoadAsync<T>(std::move(address));
            if (completion == Completion::AtOnce) {
                static_cast<void>(handle.WaitForCompletion());
            }
            return Await<T>(std::move(handle));
        };
    }

    // Objects another engine system owns and hands out by address (the audio engine's clips and its mixer):
    // the load asks the owner on the calling thread and completes at once; the owner keeps the object, so a
    // release gives nothing back. An error raised by the owner is a failed load with its message.
    template <typename T>
    void RegisterOwnedType(std::function<std::shared_ptr<T>(const std::string& address)> provide)
    {
        _loaders[std::type_index(typeid(T))] = [provide = std::move(provide)](std::string address) {
            AssetLoadResult result{false, nullptr, std::type_index(typeid(T)), {}};
            try {
                if (auto object = provide(address)) {
                    result.Succeeded = true;
                    result.Object = std::const_pointer_cast<std::remove_const_t<T>>(std::move(object));
                } else {
                    result.Error = "nothing at address " + address;
                }
            } catch (const std::exception& error) {
                result.Error = error.what();
            }
            return Ready(std::move(result));
        };
    }

    Engine::Async::Task<AssetLoadResult> LoadAsset(std::string address, std::type_index type) override;
    Engine::Async::Task<AssetLoadResult> LoadTemplate(std::string address) override;
    void Release(const void* object) override;

private:
    static Engine::Async::Task<AssetLoadResult> Ready(AssetLoadResult result) { co_return result; }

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

// Teaches the engine's asset system to read the game's configuration assets (the global storage, the level
// configurations and the audio source templates' settings) with the strict configuration reader; the storage
// gets the built-in resources its tables come from.
void RegisterConfigAssetLoaders(std::shared_ptr<const IBuiltInResources> builtIn);

// Every configuration document address read since start-up or the last ForgetConfigAddressesRead (the content
// check finds the files nothing references).
std::set<std::string> ConfigAddressesRead();
void ForgetConfigAddressesRead();

// Icons as the interface shows them: a Sprite names its image file's address for the UI image to draw
// (the renderer decodes the pixels); a missing image is a failed load.
void RegisterSpriteAssetLoader();

// The built-in resources of the engine ("Configs/enemies.txt" is assets/Resources/Configs/enemies.txt).
class EngineBuiltInResources : public IBuiltInResources {
public:
    std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path) const override;
};

} // namespace Orv::Core
