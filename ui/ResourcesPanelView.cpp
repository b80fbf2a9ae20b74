/*
 * Produces ready counters for the resource row: a counter is taken from the pool, matched with its
 * entry in the resources table, given its number format and a zero, and returned after its icon
 * load. The work is a coroutine, so the counter may be destroyed while it waits; a weak reference
 * guards the steps after that wait. The caller must pass non-null shared data with a resource
 * manager.
 */
#include "ui/ResourcesPanelView.h"

#include "core/config/GlobalConfigStorage.h"
#include "core/services/IResourceManager.h"
#include "core/services/ISpriteManager.h"
#include "core/services/SharedData.h"
#include "core/services/Sprite.h"
#include "ecs/pools/UISimplePool.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/WeakRef.h"
#include "engine/serialize/FieldVisitor.h"
#include "ui/ResourceView.h"

#include <stdexcept>

namespace Orv::Ui {

namespace {

// Counters are never handed back (the screen destroys them when it closes): the pool keeps at most five.
constexpr int PoolMaxSize = 5;
constexpr int PoolStartSize = 5;

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// UISimplePool, and the unique_ptr needs the full type to delete it.
ResourcesPanelView::ResourcesPanelView() = default;
ResourcesPanelView::~ResourcesPanelView() = default;

void ResourcesPanelView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("SpawnRoot", _spawnRoot);
    visitor("ResourceViewTemplate", _resourceViewTemplate);
    visitor("ResourceFxTemplate", _resourceFxTemplate);
}

Engine::Async::Task<ResourceView*> ResourcesPanelView::SpawnResourceView(std::string resourceId,
                                                                          Orv::Core::SharedData* shared)
{
    // The pool is built once, so it keeps the resource manager of the first call's shared data.
    if (!_pool) {
        _pool = std::make_unique<Orv::Ecs::UISimplePool<ResourceView>>(*shared->ResourceManager, _resourceViewTemplate,
                                                                       _spawnRoot, PoolMaxSize, PoolStartSize, true);
    }
    ResourceView* view = co_await _pool->Get();
    Engine::Scene::WeakRef<ResourceView> counter(view);
    const auto* configs = shared->GlobalConfigStorage;
    const Orv::Core::ResourceData* data = nullptr;
    if (configs != nullptr && configs->ResourcesConfig) {
        for (const auto& resource : configs->ResourcesConfig->ResourceDatas) {
            if (resource.ResourceId == resourceId) {
                data = &resource;
                break;
            }
        }
    }
    if (data == nullptr) {
        throw std::runtime_error("[ResourcesPanelView]: no resource '" + resourceId + "' in the resources table");
    }
    // No null test is needed for configs: data was found through it, and a missing table has
    // already thrown above.
    if (configs->UiConfig) {
        view->InitFormat(configs->UiConfig->MoneyFormatData);
    }
    // Comes after InitFormat, since SetValue formats with whatever format is stored at that
    // moment.
    view->SetValue(0);
    if (shared->SpriteManager != nullptr && !data->Icon.empty()) {
        // Captures the weak reference and not the view, so a sprite that arrives after the counter
        // is gone is dropped.
        auto setIcon = [counter](std::shared_ptr<Orv::Core::Sprite> sprite) {
            if (auto* shown = counter.Get()) {
                shown->SetIcon(sprite);
            }
        };
        co_await shared->SpriteManager->LoadSprite(data->Icon, std::move(setIcon), {});
    }
    // Null when the counter was destroyed during the icon load, so callers have to check the
    // result.
    co_return counter.Get();
}

Engine::Async::Task<std::shared_ptr<Engine::Anim::ParticleSystem>> ResourcesPanelView::GetResourceParticleTemplate(
    Orv::Core::SharedData* shared)
{
    if (_resourceFxTemplate.empty()) {
        co_return nullptr;
    }
    co_return co_await shared->ResourceManager->LoadResourceAsync<Engine::Anim::ParticleSystem>(_resourceFxTemplate);
}

} // namespace Orv::Ui
