/*
 * Stands in for the game's resource manager in UI tests. Templates are parsed and built when they
 * are added, kept in a map by address, and handed out through the cache lookup, so a load of a
 * known address does not have to wait. The two loading overrides throw with the missing key in the
 * message.
 */
#pragma once

#include "core/services/IResourceManager.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/ObjectTree.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace UiTest {

// Serves object templates built from JSON texts by address, at once, the way a warm asset cache does.
class FakeTemplates final : public Orv::Core::IResourceManager {
public:
    void Add(const std::string& address, const std::string& json)
    {
        Engine::Serialize::BuildOptions options;
        options.File = address + ".json";
        options.AsTemplate = true;
        auto built = Engine::Serialize::ObjectTree::BuildTemplate(nlohmann::json::parse(json), options);
        if (!built.Ok()) {
            throw std::runtime_error(built.Errors.front());
        }
        auto owned = std::make_shared<std::vector<std::unique_ptr<Engine::Scene::GameObject>>>(
            std::move(built.TemplateObjects));
        // The aliasing constructor makes the handle point at the first object while sharing
        // ownership of the whole vector, so every object of the template lives as long as some
        // handle does. Adding an address again replaces its entry.
        _templates[address] = std::shared_ptr<Engine::Scene::GameObject>(owned, owned->front().get());
    }
    // The game's own template at `address` in the content pack.
    void AddFromPack(const std::string& address)
    {
        std::ifstream in(std::string(ORV_ASSETS_DIR) + "/" + address + ".json");
        if (!in) {
            throw std::runtime_error("no template " + address + " in the content pack");
        }
        Add(address, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    void UnloadResource(const std::string&) override {}
    int Loads = 0;

protected:
    std::optional<CachedAsset> FindCachedAsset(const std::string&) override { return std::nullopt; }
    std::shared_ptr<Engine::Scene::GameObject> FindCachedTemplate(const std::string& key) override
    {
        auto it = _templates.find(key);
        if (it == _templates.end()) {
            return nullptr;
        }
        // Misses are not counted, so Loads is the number of successful lookups.
        ++Loads;
        return it->second;
    }
    Engine::Async::Task<CachedAsset> LoadAssetResource(std::string key, std::type_index) override
    {
        throw std::runtime_error("no asset " + key);
        // Not reached, but the co_return makes this function a coroutine, so the exception goes
        // through the task's promise.
        co_return CachedAsset{nullptr, typeid(void)};
    }
    Engine::Async::Task<std::shared_ptr<Engine::Scene::GameObject>> LoadTemplateResource(std::string key) override
    {
        throw std::runtime_error("no template " + key);
        co_return nullptr;
    }
    void CacheTemplate(const std::string&, std::shared_ptr<Engine::Scene::GameObject>) override {}

private:
    std::map<std::string, std::shared_ptr<Engine::Scene::GameObject>> _templates;
};

} // namespace UiTest
