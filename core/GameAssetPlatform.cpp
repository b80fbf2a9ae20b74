#include "core/GameAssetPlatform.h"

#include "core/services/EngineAudioSource.h"
#include "core/services/InAppConfig.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace Orv::Core {

GameAssetPlatform::GameAssetPlatform(std::filesystem::path assetsRoot, std::shared_ptr<const IBuiltInResources> builtIn)
    : _files(std::move(assetsRoot), std::move(builtIn))
{
    _files.RegisterConfigType<AudioSourceSettings>();
    _files.Register(std::type_index(typeid(InAppConfig)), [this](const std::string& address) -> std::shared_ptr<void> {
        const auto document = _files.ReadDocument(address);
        if (!document.is_object()) {
            throw std::runtime_error(address + ": the in-app configuration is not an object");
        }
        return std::make_shared<InAppConfig>();
    });
}

} // namespace Orv::Core
