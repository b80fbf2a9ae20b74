/*
 * Turns an address and a type into a shared object by running the factory registered for that
 * type, then keeps the object with a reference count. Later loads of the same pair raise the
 * count, and Release lowers it until the entry is dropped. The lock guards the loaded objects and
 * the set of read addresses, but not the factories, so types must be registered before loads run
 * on other threads.
 */
#include "core/services/FileAssetPlatform.h"

#include "core/config/GlobalConfigStorage.h"
#include "core/services/Sprite.h"

#include <fstream>

namespace Orv::Core {

FileAssetPlatform::FileAssetPlatform(std::filesystem::path assetsRoot, std::shared_ptr<const IBuiltInResources> builtIn)
    : _root(std::move(assetsRoot)), _builtIn(std::move(builtIn))
{
    RegisterConfigType<GlobalConfigStorage>();
    RegisterConfigType<LevelConfig>();
    // Sprites are checked for presence here; their pixels come with the renderer's image loading.
    Register(std::type_index(typeid(Sprite)), [this](const std::string& address) -> std::shared_ptr<void> {
        auto path = PathOf(address, ".png");
        if (!path || !std::filesystem::is_regular_file(*path)) {
            return nullptr;
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->Address = address;
        return sprite;
    });
}

std::optional<std::filesystem::path> FileAssetPlatform::PathOf(const std::string& address,
                                                               std::string_view extension) const
{
    std::filesystem::path relative(address);
    if (address.empty() || relative.is_absolute()) {
        return std::nullopt;
    }
    // Whole path parts are compared, so "a/../b" is refused although it stays inside the folder,
    // while "a..b" passes.
    for (const auto& part : relative) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    // The extension is appended, not replaced: "Icons/a.b" with ".png" becomes "Icons/a.b.png".
    return _root / (address + std::string(extension));
}

nlohmann::json FileAssetPlatform::ReadDocument(const std::string& address) const
{
    auto path = PathOf(address, ".json");
    if (!path) {
        throw ConfigError(address + ": not an address inside the content pack");
    }
    std::ifstream file(*path, std::ios::binary);
    if (!file) {
        throw ConfigError(address + ": no configuration at " + path->string());
    }
    {
        std::lock_guard lock(_lock);
        // Recorded once the file has opened and before parsing, so a malformed document still
        // counts as read.
        _readAddresses.insert(address);
    }
    try {
        return nlohmann::json::parse(file);
    } catch (const nlohmann::json::parse_error& error) {
        throw ConfigError(address + ": " + error.what());
    }
}

Engine::Async::Task<AssetLoadResult> FileAssetPlatform::LoadAsset(std::string address, std::type_index type)
{
    AssetLoadResult result;
    {
        std::lock_guard lock(_lock);
        // The type is part of the key, so one address loaded as two types makes two entries with
        // separate counts.
        auto key = std::make_pair(address, type);
        if (auto it = _loaded.find(key); it != _loaded.end()) {
            ++it->second.References;
            co_return AssetLoadResult{true, it->second.Object, it->second.Type, {}};
        }
    }
    auto factory = _factories.find(type);
    if (factory == _factories.end()) {
        co_return result;
    }
    // A malformed configuration is a failed load whose message says what is wrong.
    std::shared_ptr<void> object;
    try {
        // The factory runs without the lock because configuration factories call ReadDocument,
        // which takes the same non-recursive mutex.
        object = factory->second(address);
    } catch (const ConfigError& error) {
        result.Error = error.what();
        co_return result;
    }
    if (!object) {
        co_return result;
    }
    std::lock_guard lock(_lock);
    // If another load stored the same key meanwhile, emplace keeps that entry and this object is
    // discarded. Starting at 0 and then incrementing counts both cases alike: two overlapping
    // loads end with one object and 2 references.
    auto& loaded = _loaded.emplace(std::make_pair(address, type), Loaded{object, type, 0}).first->second;
    ++loaded.References;
    co_return AssetLoadResult{true, loaded.Object, loaded.Type, {}};
}

Engine::Async::Task<AssetLoadResult> FileAssetPlatform::LoadTemplate(std::string)
{
    // Templates come with the scene template loader.
    co_return AssetLoadResult{};
}

void FileAssetPlatform::Release(const void* object)
{
    std::lock_guard lock(_lock);
    for (auto it = _loaded.begin(); it != _loaded.end(); ++it) {
        if (it->second.Object.get() == object) {
            // After two loads, the first release leaves 1 and the second reaches 0 and erases the
            // entry. Callers still holding the shared pointer keep the object alive, but the next
            // load builds a new one.
            if (--it->second.References <= 0) {
                _loaded.erase(it);
            }
            return;
        }
    }
}

std::set<std::string> FileAssetPlatform::ReadAddresses() const
{
    std::lock_guard lock(_lock);
    return _readAddresses;
}

int FileAssetPlatform::References(const void* object) const
{
    std::lock_guard lock(_lock);
    for (const auto& [key, loaded] : _loaded) {
        if (loaded.Object.get() == object) {
            return loaded.References;
        }
    }
    // Objects never loaded here and objects fully released both report 0.
    return 0;
}

} // namespace Orv::Core
