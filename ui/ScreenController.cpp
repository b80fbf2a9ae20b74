/*
 * Carries a show request from name to open screen. ShowScreen and ShowPopup start ShowAsync, which
 * gets the instance from GetScreen or GetPopup, creates an entity in the asking world and calls
 * Init on the instance. The two getters reuse a cached instance or fall back to LoadInstance,
 * which loads the template, copies it under the UI root and fills the cache. Screens and popups
 * have separate caches and locks, so the same name can stand in both.
 */
#include "ui/ScreenController.h"

#include "core/services/AudioManager.h"
#include "core/services/IResourceManager.h"
#include "ecs/EcsExtensions.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/serialize/Instantiate.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "ui/GameScreen.h"

#include <stdexcept>

namespace Orv::Ui {

using Engine::Async::Task;

void ScreenController::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Canvas", _canvas);
    visitor("UiRoot", _uiRoot);
    visitor("Fade", _fade);
}

void ScreenController::Start()
{
    if (_fade != nullptr) {
        _fade->SetActive(false);
    }
}

void ScreenController::PlayUiSound(Orv::Core::SoundType sound) const
{
    if (_audio != nullptr) {
        _audio->PlayUISound(sound);
    }
}

void ScreenController::ShowScreen(Engine::Ecs::World* world, const ScreenClass& type, std::shared_ptr<IScreenData> data,
                                  bool isTransparent)
{
    // The name is copied into the coroutine, so the caller's ScreenClass need not outlive this
    // call. The caller gets no result, as the screen may open later.
    Engine::Async::FireAndForget(ShowAsync(this, world, type.Name, std::move(data), isTransparent, false));
}

void ScreenController::ShowPopup(Engine::Ecs::World* world, const ScreenClass& type, std::shared_ptr<IScreenData> data)
{
    Engine::Async::FireAndForget(ShowAsync(this, world, type.Name, std::move(data), false, true));
}

void ScreenController::DisposeScreen(const ScreenClass& type)
{
    // Only a mark: an instance that is open now stays untouched until GetScreen next runs for this
    // name.
    _rmList.insert(type.Name);
}

void ScreenController::SetFadeColor(Engine::Scene::Color color)
{
    if (_fade == nullptr) {
        return;
    }
    if (auto* image = _fade->GetComponent<Engine::Ui::Image>()) {
        image->Color = color;
    }
    // Alpha decides visibility: 0.5 turns the fade object on, 0 turns it off, even if the object
    // has no image to color.
    _fade->SetActive(color.a > 0.0f);
}

GameScreen* ScreenController::FindScreen(const std::string& name) const
{
    auto it = _screens.find(name);
    return it == _screens.end() ? nullptr : it->second;
}

GameScreen* ScreenController::FindPopup(const std::string& name) const
{
    auto it = _popups.find(name);
    return it == _popups.end() ? nullptr : it->second;
}

// Static, with the controller passed in and watched through a weak reference, because the
// controller can be destroyed while the load is awaited.
Task<> ScreenController::ShowAsync(ScreenController* self, Engine::Ecs::World* world, std::string name,
                                   std::shared_ptr<IScreenData> data, bool isTransparent, bool popup)
{
    Engine::Scene::WeakRef<ScreenController> alive(self);
    GameScreen* instance = popup ? co_await self->GetPopup(name) : co_await self->GetScreen(name);
    // Checked after the wait, since controller and world may both have ended during it. The entity
    // is created below this point, so an abandoned show leaves none behind.
    if (!alive || instance == nullptr || world == nullptr || world->IsDestroyed()) {
        co_return;
    }
    if (isTransparent) {
        if (auto* group = instance->GetGameObject().GetComponent<Engine::Ui::CanvasGroup>()) {
            group->Alpha = 0.0f;
        }
    }
    const std::int32_t id = world->NewEntity();
    if (popup) {
        Orv::Ecs::EcsExtensions::AddComponent<PopupComponent>(id, world).View = instance;
    } else {
        Orv::Ecs::EcsExtensions::AddComponent<ScreenComponent>(id, world).View = instance;
    }
    // Runs last, so the entity already has its component, pointing to this instance, when the
    // screen gets its packed handle.
    instance->Init(world, world->Pack(id), std::move(data));
}

Task<GameScreen*> ScreenController::GetScreen(std::string name)
{
    // Erasing the mark and testing it are one step, so a disposal acts once. For a marked, loaded
    // screen the object is destroyed and its cache entry removed; the lookup below then misses and
    // a fresh copy is loaded. Leaving the entry in would return the destroyed instance.
    if (_rmList.erase(name) > 0) {
        auto it = _screens.find(name);
        if (it != _screens.end()) {
            Engine::Scene::GameObject::Destroy(it->second->GetGameObject());
            _screens.erase(it);
        }
    }
    if (auto it = _screens.find(name); it != _screens.end()) {
        auto& object = it->second->GetGameObject();
        object.SetActive(true);
        object.GetTransform().SetAsLastSibling();
        co_return it->second;
    }
    // For the name "LobbyScreen" the address is "UI/Screens/LobbyScreen", while the cache key
    // stays the bare name.
    co_return co_await LoadInstance(ScreensAddress + name, _screens, _screensLock, name);
}

Task<GameScreen*> ScreenController::GetPopup(std::string name)
{
    if (auto it = _popups.find(name); it != _popups.end()) {
        auto& object = it->second->GetGameObject();
        object.SetActive(true);
        object.GetTransform().SetAsLastSibling();
        co_return it->second;
    }
    co_return co_await LoadInstance(PopupsAddress + name, _popups, _popupsLock, name);
}

Task<GameScreen*> ScreenController::LoadInstance(std::string address, std::map<std::string, GameScreen*>& cache,
                                                 std::mutex& lock, std::string name)
{
    if (_resources == nullptr) {
        throw std::runtime_error("[ScreenController]: no resource manager to load " + address);
    }
    Engine::Scene::WeakRef<ScreenController> alive(this);
    auto loaded = co_await _resources->LoadResourceAsync<GameScreen>(address);
    // The cache and lock references point into the controller, so nothing below may run once it is
    // gone.
    if (!alive) {
        co_return nullptr;
    }
    auto& copy = Engine::Serialize::Instantiate(loaded->GetGameObject(), _uiRoot);
    auto* instance = copy.GetComponent<GameScreen>();
    instance->SetController(this);
    // Taken after the await, so the lock is not held while the coroutine is suspended. Two shows
    // of one class can therefore both load it, and the lookup below settles which copy stays.
    std::lock_guard guard(lock);
    if (auto it = cache.find(name); it != cache.end()) {
        // A second load of the same class finished first: its instance stands, this copy goes.
        Engine::Scene::GameObject::Destroy(copy);
        co_return it->second;
    }
    cache[name] = instance;
    co_return instance;
}

} // namespace Orv::Ui
