#pragma once

#include "core/services/EngineAssetPlatform.h"
#include "core/services/FileAssetPlatform.h"

#include <memory>

namespace Orv::Core {

// The game's assets: configuration records and sprites read from the content pack's files, object
// templates through the engine's asset system.
class GameAssetPlatform final : public IAssetPlatform {
public:
    GameAssetPlatform(std::filesystem::path assetsRoot, std::shared_ptr<const IBuiltInResources> builtIn);

    Engine::Async::Task<AssetLoadResult> LoadAsset(std::string address, std::type_index type) override
    {
        return _files.LoadAsset(std::move(address), type);
    }
    Engine::Async::Task<AssetLoadResult> LoadTemplate(std::string address) override
    {
        return _templates.LoadTemplate(std::move(address));
    }
    void Release(const void* object) override
    {
        _files.Release(object);
        _templates.Release(object);
    }

    FileAssetPlatform& Files() { return _files; }

private:
    FileAssetPlatform _files;
    EngineAssetPlatform _templates;
};

} // namespace Orv::Core
