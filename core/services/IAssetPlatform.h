#pragma once

#include "engine/async/Task.h"

#include <memory>
#include <string>
#include <typeindex>

namespace Orv::Core {

// What one platform load gives back: the object and its exact type, or a failure.
struct AssetLoadResult {
    bool Succeeded = false;
    std::shared_ptr<void> Object;
    std::type_index Type = std::type_index(typeid(void));
    // Why a load failed, when the platform knows.
    std::string Error;
};

// The platform's asset system as the asset manager uses it: load by address, each load holding one
// reference to the object (one address loaded twice yields the same object and two references), and release
// one reference given the object.
class IAssetPlatform {
public:
    virtual ~IAssetPlatform() = default;
    // An asset of the given type (configuration assets, sprites, clips, scene-object templates as such).
    virtual Engine::Async::Task<AssetLoadResult> LoadAsset(std::string address, std::type_index type) = 0;
    // A scene-object template (an Engine::Scene::GameObject outside every scene).
    virtual Engine::Async::Task<AssetLoadResult> LoadTemplate(std::string address) = 0;
    virtual void Release(const void* object) = 0;
};

} // namespace Orv::Core
