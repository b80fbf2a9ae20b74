/*
 * Turns request entities into open screens and popups, runs their views and takes them down. Init
 * needs SharedData with a screen controller and caches the filters that Run reads. Run keeps a
 * fixed order: a loading request closes what is open and ends the call; otherwise come screen
 * requests, popup requests, the views' own Run and last the hide requests. Run and CloseEverything
 * share the _scratch id list, so CloseEverything must not be called while Run is walking it.
 */
#include "ui/ScreenSystem.h"

#include "core/services/SharedData.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "ui/GameScreen.h"
#include "ui/LoadingScreen.h"
#include "ui/ScreenController.h"

#include <stdexcept>

namespace Orv::Ui {

using namespace Engine::Ecs;

void ScreenSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    if (_sharedData == nullptr || _sharedData->ScreenController == nullptr) {
        throw std::invalid_argument("[ScreenSystem]: the required service ScreenController is missing from the world's SharedData");
    }
    _screenController = _sharedData->ScreenController;
    // May be null, unlike the controller; Run tests it before use.
    _loading = _sharedData->Loading;
    auto& canvas = _world->GetStore<CanvasComponent>().Add(_world->NewEntity());
    canvas.Canvas = _screenController->MainCanvas();
    _screens = &_world->GetFilter<Include<ScreenComponent>>(512);
    _popups = &_world->GetFilter<Include<PopupComponent>>(512);
    _loadingRequests = &_world->GetFilter<Include<ShowLoadingScreenRequest>>(512);
    _screenRequests = &_world->GetFilter<Include<ShowScreenRequest>>(512);
    _popupRequestsFilter = &_world->GetFilter<Include<ShowPopupRequest>>(512);
    _hideRequests = &_world->GetFilter<Include<HideGameScreenRequest>>(512);
}

void ScreenSystem::Run(SystemGroup&)
{
    if (!_loadingRequests->IsEmpty()) {
        const std::int32_t first = *_loadingRequests->begin();
        auto data = _world->GetStore<ShowLoadingScreenRequest>().Get(first).Data;
        CloseEverything();
        if (_loading != nullptr && data != nullptr) {
            _loading->Show(*data);
        }
        // One loading request is served per run; a second one, like the screen and popup requests,
        // waits for a later run.
        _world->DeleteEntity(first);
        return;
    }

    auto& screens = _world->GetStore<ScreenComponent>();
    // Serving a request deletes its entity, which changes the filter, so the ids are copied before
    // the loop that serves them.
    _scratch.clear();
    for (const std::int32_t request : *_screenRequests) {
        _scratch.push_back(request);
    }
    for (const std::int32_t request : _scratch) {
        auto showRequest = _world->GetStore<ShowScreenRequest>().Get(request);
        if (!showRequest.IsOverlay) {
            // This loop deletes no screen entity; HideScreen does that once a hide request on the
            // entity is served.
            for (const std::int32_t open : *_screens) {
                if (auto* view = screens.Get(open).View.Get()) {
                    view->Close();
                }
            }
        }
        _screenController->ShowScreen(_world, showRequest.Type, showRequest.ScreenData, showRequest.IsTransparent);
        _world->DeleteEntity(request);
    }

    _scratch.clear();
    for (const std::int32_t request : *_popupRequestsFilter) {
        _scratch.push_back(request);
    }
    for (const std::int32_t request : _scratch) {
        auto popupRequest = _world->GetStore<ShowPopupRequest>().Get(request);
        // With popup A open, B and then C are queued; hiding A opens C, and hiding C opens B.
        if (popupRequest.IgnoreQueue || _popups->IsEmpty()) {
            OpenPopup(popupRequest);
        } else {
            _popupRequests.push_back(std::move(popupRequest));
        }
        _world->DeleteEntity(request);
    }

    for (const std::int32_t open : *_screens) {
        if (auto* view = screens.Get(open).View.Get()) {
            view->Run();
        }
    }
    auto& popups = _world->GetStore<PopupComponent>();
    for (const std::int32_t open : *_popups) {
        if (auto* view = popups.Get(open).View.Get()) {
            view->Run();
        }
    }

    // Hide requests are gathered after the views have run, so one raised during their Run can be
    // served in the same call.
    _scratch.clear();
    for (const std::int32_t hide : *_hideRequests) {
        _scratch.push_back(hide);
    }
    for (const std::int32_t hide : _scratch) {
        // The hide request sits on the screen or popup entity itself, so its id also finds the
        // component.
        if (screens.Has(hide)) {
            HideScreen(hide);
        } else {
            HidePopup(hide);
            if (!_popupRequests.empty()) {
                auto next = std::move(_popupRequests.back());
                _popupRequests.pop_back();
                OpenPopup(next);
            }
        }
    }
}

void ScreenSystem::OpenPopup(const ShowPopupRequest& request)
{
    _screenController->ShowPopup(_world, request.Type, request.ScreenData);
    _screenController->PlayUiSound(Orv::Core::SoundType::Popup);
}

// The weak view may already be gone; the entity is deleted all the same.
void ScreenSystem::HideScreen(std::int32_t entity)
{
    if (auto* view = _world->GetStore<ScreenComponent>().Get(entity).View.Get()) {
        view->GetGameObject().SetActive(false);
        view->OnClose();
    }
    _world->DeleteEntity(entity);
}

void ScreenSystem::HidePopup(std::int32_t entity)
{
    auto& popups = _world->GetStore<PopupComponent>();
    if (popups.Has(entity)) {
        if (auto* view = popups.Get(entity).View.Get()) {
            view->GetGameObject().SetActive(false);
            view->OnClose();
        }
    }
    _world->DeleteEntity(entity);
}

// The filters are still null if Init threw, and the world may be gone already.
void ScreenSystem::Destroy(SystemGroup&)
{
    if (_world != nullptr && !_world->IsDestroyed() && _screens != nullptr && _popups != nullptr) {
        CloseEverything();
    }
}

void ScreenSystem::CloseEverything()
{
    _scratch.clear();
    for (const std::int32_t open : *_screens) {
        _scratch.push_back(open);
    }
    for (const std::int32_t open : _scratch) {
        HideScreen(open);
    }
    _scratch.clear();
    for (const std::int32_t open : *_popups) {
        _scratch.push_back(open);
    }
    for (const std::int32_t open : _scratch) {
        _popupRequests.clear();
        HidePopup(open);
    }
}

} // namespace Orv::Ui
