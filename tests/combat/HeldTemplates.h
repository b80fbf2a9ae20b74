/*
 * Stands in for the resource manager with an in-memory store of templates, keyed by address. Add
 * builds a template from JSON and may mark its address as held back. A held address reads as not
 * cached, so a load of it takes the task of a completion source that stays pending until Release
 * hands over the template.
 */
#pragma once

#include "core/services/IResourceManager.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/ObjectTree.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::Combat::Testing {

// Serves templates built from JSON; a template held back arrives when the test releases it.
class HeldTemplates final : public Orv::Core::IResourceManager {
public:
    void Add(const std::string& address, const std::string& json, bool holdBack = false)
    {
        // A failed build leaves Add at the assertion, so nothing is stored under the address.
        Engine::Serialize::BuildOptions options;
        options.File = address + ".json";
        options.AsTemplate = true;
        auto built = Engine::Serialize::ObjectTree::BuildTemplate(nlohmann::json::parse(json), options);
        ASSERT_TRUE(built.Ok()) << built.Errors.front();
        auto owned = std::make_shared<std::vector<std::unique_ptr<Engine::Scene::GameObject>>>(std::move(built.TemplateObjects));
        // The stored pointer aims at the first object but shares ownership of the whole vector, so
        // the template's other objects live as long as any handle to it.
        _templates[address] = std::shared_ptr<Engine::Scene::GameObject>(owned, owned->front().get());
        if (holdBack) {
            // Indexing creates the completion source, and its mere presence marks the address as
            // held.
            _held[address];
        }
    }
    // Templates still held back take the loads waiting on them down with the server.
    ~HeldTemplates() override
    {
        for (auto& [address, load] : _held) {
            load.Abandon();
        }
    }
    // The entry stays in _held, so later lookups still miss the cache and get the completed
    // source's task.
    void Release(const std::string& address) { _held[address].SetResult(_templates[address]); }
    void UnloadResource(const std::string&) override {}

protected:
    std::optional<CachedAsset> FindCachedAsset(const std::string&) override { return std::nullopt; }
    std::shared_ptr<Engine::Scene::GameObject> FindCachedTemplate(const std::string& key) override
    {
        return _held.count(key) != 0 ? nullptr : _templates[key];
    }
    Engine::Async::Task<CachedAsset> LoadAssetResource(std::string key, std::type_index) override
    {
        throw std::runtime_error("no asset " + key);
        // Never reached, but it makes the function a coroutine.
        co_return CachedAsset{nullptr, typeid(void)};
    }
    Engine::Async::Task<std::shared_ptr<Engine::Scene::GameObject>> LoadTemplateResource(std::string key) override
    {
        return _held[key].Task();
    }
    void CacheTemplate(const std::string&, std::shared_ptr<Engine::Scene::GameObject>) override {}

private:
    std::map<std::string, std::shared_ptr<Engine::Scene::GameObject>> _templates;
    std::map<std::string, Engine::Async::TaskCompletionSource<std::shared_ptr<Engine::Scene::GameObject>>> _held;
};

} // namespace Orv::Combat::Testing
