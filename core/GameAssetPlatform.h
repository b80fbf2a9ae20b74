#pragma once

#include "core/services/EngineAssetPlatform.h"

#include <memory>

namespace Orv::Core {

// The game's assets, all through the engine's asset system: configuration records (the global storage, the
// level configurations and the audio source templates, read with the strict configuration reader), the
// in-app configuration and sprites complete at once; object templates complete in the next main-thread pump.
// Systems that own what they hand out by address (the audio engine's clips and mixer) register on Assets().
class GameAssetPlatform final : public IAssetPlatform {
public:
    explicit GameAssetPlatform(std::shared_ptr<const IBuiltInResources> builtIn);

    Engine::Async::Task<AssetLoadResult> LoadAsset(std::string address, std::type_index type) override
    {
        return _assets.LoadAsset(std::move(address), type);
    }
    Engine::Async::Task<AssetLoadResult> LoadTemplate(std::string address) override
    {
        return _assets.LoadTemplate(std::move(address));
    }
    void Release(const void* object) override { _assets.Release(object); }

    EngineAssetPlatform& Assets() { return _assets; }

private:
    EngineAssetPlatform _assets;
};

} // namespace Orv::Core
