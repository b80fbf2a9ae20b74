/*
 * Sets up the asset types the game can load. Loaders go into the shared AssetLoaders registry, and
 * each type is then registered on this object's own _assets, which serves the load and release
 * calls.
 */
#include "core/GameAssetPlatform.h"

#include "core/config/GlobalConfigStorage.h"
#include "core/services/EngineAudioSource.h"
#include "core/services/InAppConfig.h"
#include "core/services/Sprite.h"
#include "engine/assets/AssetLoaders.h"

#include <nlohmann/json.hpp>

namespace Orv::Core {

GameAssetPlatform::GameAssetPlatform(std::shared_ptr<const IBuiltInResources> builtIn)
{
    RegisterConfigAssetLoaders(std::move(builtIn));
    RegisterSpriteAssetLoader();
    // This game sells nothing yet: the in-app configuration is only checked to be a JSON object.
    Engine::Assets::AssetLoaders::Register<InAppConfig>(
        "InAppConfig", {".json"}, [](const Engine::Assets::AssetSource& source) -> std::shared_ptr<InAppConfig> {
            // With exceptions switched off, broken JSON parses to a discarded value. That is not
            // an object either, so bad syntax and a wrong top-level type end in the same error.
            const auto document = nlohmann::json::parse(source.ReadText(), nullptr, false);
            if (!document.is_object()) {
                throw Engine::Assets::AssetLoadException(source.Describe() +
                                                         ": the in-app configuration is not a JSON object");
            }
            return std::make_shared<InAppConfig>();
        });
    using Completion = EngineAssetPlatform::Completion;
    // A further asset type needs both a loader and a line here.
    _assets.RegisterAssetType<GlobalConfigStorage>(Completion::AtOnce);
    _assets.RegisterAssetType<LevelConfig>(Completion::AtOnce);
    _assets.RegisterAssetType<AudioSourceSettings>(Completion::AtOnce);
    _assets.RegisterAssetType<InAppConfig>(Completion::AtOnce);
    _assets.RegisterAssetType<Sprite>(Completion::AtOnce);
}

} // namespace Orv::Core
