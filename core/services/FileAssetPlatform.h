#pragma once

#include "core/config/ConfigJson.h"
#include "core/config/IBuiltInResources.h"
#include "core/services/IAssetPlatform.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <typeindex>

namespace Orv::Core {

// The content pack as an asset system: an address names a file under the assets folder
// ("Configs/CommonConfig" is assets/Configs/CommonConfig.json). Configuration types are read from JSON with
// the strict reader; each load holds one reference, and the same address gives the same object while
// referenced. Loads complete at once.
class FileAssetPlatform : public IAssetPlatform {
public:
    using Factory = std::function<std::shared_ptr<void>(const std::string& address)>;

    FileAssetPlatform(std::filesystem::path assetsRoot, std::shared_ptr<const IBuiltInResources> builtIn);

    // A configuration record read from the address's JSON document (every configuration type of the game is
    // registered by the constructor).
    template <typename T>
    void RegisterConfigType()
    {
        Register(std::type_index(typeid(T)), [this](const std::string& address) -> std::shared_ptr<void> {
            ConfigJsonContext context([this](const std::string& sub) { return ReadDocument(sub); });
            auto record = context.LoadAsset<T>(address);
            if constexpr (requires { record->BuiltInResources; }) {
                record->BuiltInResources = _builtIn;
            }
            return record;
        });
    }
    void Register(std::type_index type, Factory factory) { _factories[type] = std::move(factory); }

    Engine::Async::Task<AssetLoadResult> LoadAsset(std::string address, std::type_index type) override;
    Engine::Async::Task<AssetLoadResult> LoadTemplate(std::string address) override;
    void Release(const void* object) override;

    // Outstanding references to an object (for tests and leak checks).
    int References(const void* object) const;
    nlohmann::json ReadDocument(const std::string& address) const;
    // Every document address read so far (the content check finds files nothing references).
    std::set<std::string> ReadAddresses() const;
    // The address's file with its extension, or nothing when the address could leave the folder.
    std::optional<std::filesystem::path> PathOf(const std::string& address, std::string_view extension) const;

private:
    struct Loaded {
        std::shared_ptr<void> Object;
        std::type_index Type;
        int References = 0;
    };

    std::filesystem::path _root;
    std::shared_ptr<const IBuiltInResources> _builtIn;
    std::map<std::type_index, Factory> _factories;
    mutable std::mutex _lock;
    std::map<std::pair<std::string, std::type_index>, Loaded> _loaded;
    mutable std::set<std::string> _readAddresses;
};

} // namespace Orv::Core
