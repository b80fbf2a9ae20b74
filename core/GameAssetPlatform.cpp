#include "core/GameAssetPlatform.h"

#include "core/services/AudioConfig.h"
#include "core/services/InAppConfig.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace Orv::Core {

namespace {

std::vector<AudioData> ReadAudioList(const nlohmann::json& document, const char* name, const std::string& address)
{
    std::vector<AudioData> list;
    const auto it = document.find(name);
    if (it == document.end()) {
        return list;
    }
    if (!it->is_array()) {
        throw std::runtime_error(address + ": " + name + " is not a list");
    }
    for (const auto& entry : *it) {
        list.push_back({entry.at("Key").get<std::string>(), entry.at("ClipPath").get<std::string>()});
    }
    return list;
}

} // namespace

GameAssetPlatform::GameAssetPlatform(std::filesystem::path assetsRoot, std::shared_ptr<const IBuiltInResources> builtIn)
    : _files(std::move(assetsRoot), std::move(builtIn))
{
    _files.Register(std::type_index(typeid(InAppConfig)), [this](const std::string& address) -> std::shared_ptr<void> {
        const auto document = _files.ReadDocument(address);
        if (!document.is_object()) {
            throw std::runtime_error(address + ": the in-app configuration is not an object");
        }
        return std::make_shared<InAppConfig>();
    });
    _files.Register(std::type_index(typeid(AudioConfig)), [this](const std::string& address) -> std::shared_ptr<void> {
        const auto document = _files.ReadDocument(address);
        try {
            return std::make_shared<AudioConfig>(ReadAudioList(document, "Audio", address),
                                                 ReadAudioList(document, "Sounds", address),
                                                 ReadAudioList(document, "Music", address));
        } catch (const nlohmann::json::exception& error) {
            throw std::runtime_error(address + ": " + error.what());
        }
    });
}

} // namespace Orv::Core
