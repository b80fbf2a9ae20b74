/*
 * Connects asset requests to the engine's loaders and keeps the handles that hold loaded assets. A
 * load by type goes to the loader registered for it, a template load yields the template's root
 * object, and each successful engine load stores a release callback under the object's address.
 * Release later runs one of those callbacks. The rest registers loaders for configuration records
 * and sprites, and records which configuration addresses were read, in a set shared by the whole
 * process and guarded by its own lock.
 */
#include "core/services/EngineAssetPlatform.h"

#include "core/config/ConfigJson.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/EngineAudioSource.h"
#include "core/services/Sprite.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/assets/AssetPaths.h"
#include "engine/assets/AssetSource.h"
#include "engine/assets/Resources.h"

namespace Orv::Core {

// An unregistered type gives a failed result with a message, not an exception, so callers have to
// check the result.
Engine::Async::Task<AssetLoadResult> EngineAssetPlatform::LoadAsset(std::string address, std::type_index type)
{
    auto loader = _loaders.find(type);
    if (loader == _loaders.end()) {
        co_return AssetLoadResult{false, nullptr, type, "no loader for the requested type"};
    }
    co_return co_await loader->second(std::move(address));
}

Engine::Async::Task<AssetLoadResult> EngineAssetPlatform::LoadTemplate(std::string address)
{
    auto handle = Engine::Assets::AssetManager::LoadAsync<Engine::Assets::Template>(std::move(address));
    AssetLoadResult result;
    try {
        co_await handle.Task();
    } catch (const std::exception& error) {
        result.Error = error.what();
        co_return result;
    }
    auto loaded = handle.Shared();
    // The root object lives as long as its template, which the kept handle holds.
    std::shared_ptr<Engine::Scene::GameObject> root(loaded, &loaded->Root());
    // The callback is stored under the root object's address, not the template's, because the root
    // is the pointer callers receive and later pass to Release.
    Keep(root.get(), [handle]() mutable { handle.Release(); });
    co_return AssetLoadResult{true, root, std::type_index(typeid(Engine::Scene::GameObject)), {}};
}

void EngineAssetPlatform::Keep(const void* object, std::function<void()> release)
{
    std::lock_guard lock(_lock);
    // Loads of the same object add up: after two loads the list holds two callbacks, and two
    // releases are needed to use them up.
    _handles[object].push_back(std::move(release));
}

// Gives back one kept handle and drops the object's entry once its list is empty. An object with
// no kept handle, such as one from RegisterOwnedType, is ignored.
void EngineAssetPlatform::Release(const void* object)
{
    std::function<void()> release;
    {
        std::lock_guard lock(_lock);
        auto it = _handles.find(object);
        if (it == _handles.end() || it->second.empty()) {
            return;
        }
        release = std::move(it->second.back());
        it->second.pop_back();
        if (it->second.empty()) {
            _handles.erase(it);
        }
    }
    // The callback runs after the lock is released, so engine code reached through it can call
    // Keep or Release without deadlocking on this mutex.
    release();
}

namespace {

struct AddressesRead {
    std::mutex Lock;
    std::set<std::string> Addresses;
};

AddressesRead& ConfigReads()
{
    static AddressesRead reads;
    return reads;
}

// Reads and parses one document, turning a missing file, a read failure or a syntax error into a
// ConfigError.
nlohmann::json ReadConfigDocument(const std::string& address)
{
    auto file = Engine::Assets::AssetPaths::Resolve(address, {".json"});
    if (!file) {
        throw ConfigError(address + ": no configuration at this address");
    }
    std::string text;
    try {
        text = Engine::Assets::AssetSource{address, *file}.ReadText();
    } catch (const Engine::Assets::AssetLoadException& error) {
        throw ConfigError(error.what());
    }
    {
        auto& reads = ConfigReads();
        std::lock_guard lock(reads.Lock);
        // The address is recorded once the text has been read but before it is parsed, so a
        // malformed document still counts as read.
        reads.Addresses.insert(address);
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw ConfigError(address + ": " + error.what());
    }
}

template <typename T>
void RegisterConfigLoader(const char* typeName, std::shared_ptr<const IBuiltInResources> builtIn)
{
    Engine::Assets::AssetLoaders::Register<T>(
        typeName, {".json"}, [builtIn](const Engine::Assets::AssetSource& source) -> std::shared_ptr<T> {
            try {
                ConfigJsonContext context(&ReadConfigDocument);
                auto record = context.LoadAsset<T>(source.Address);
                // Checked at compile time: only record types with a BuiltInResources member
                // receive the shared resources, and for the others this block is dropped.
                if constexpr (requires { record->BuiltInResources; }) {
                    record->BuiltInResources = builtIn;
                }
                return record;
            } catch (const ConfigError& error) {
                // Configuration errors are translated into the asset system's own exception type,
                // with the message kept.
                throw Engine::Assets::AssetLoadException(error.what());
            }
        });
}

} // namespace

void RegisterConfigAssetLoaders(std::shared_ptr<const IBuiltInResources> builtIn)
{
    RegisterConfigLoader<GlobalConfigStorage>("GlobalConfigStorage", builtIn);
    RegisterConfigLoader<LevelConfig>("LevelConfig", builtIn);
    RegisterConfigLoader<AudioSourceSettings>("AudioSourceSettings", builtIn);
}

std::set<std::string> ConfigAddressesRead()
{
    auto& reads = ConfigReads();
    std::lock_guard lock(reads.Lock);
    // Returns a copy made under the lock, so the caller can walk the set while other loads add to
    // it.
    return reads.Addresses;
}

void ForgetConfigAddressesRead()
{
    auto& reads = ConfigReads();
    std::lock_guard lock(reads.Lock);
    reads.Addresses.clear();
}

void RegisterSpriteAssetLoader()
{
    // The loader stores only the address and does not read the image's bytes.
    Engine::Assets::AssetLoaders::Register<Sprite>("Sprite", {".png"}, [](const Engine::Assets::AssetSource& source) {
        auto sprite = std::make_shared<Sprite>();
        sprite->Address = source.Address;
        return sprite;
    });
}

std::optional<std::vector<std::uint8_t>> EngineBuiltInResources::LoadBytes(std::string_view path) const
{
    auto loaded = Engine::Assets::Resources::LoadBytes(path);
    // A failed load becomes an empty optional, and its error details are not passed on.
    if (!loaded.Ok()) {
        return std::nullopt;
    }
    return loaded.Asset->Bytes;
}

} // namespace Orv::Core
