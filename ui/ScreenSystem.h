#pragma once

#include "engine/ecs/ISystem.h"
#include "ui/ScreenComponents.h"

#include <vector>

namespace Engine::Ecs {
class Filter;
class World;
}
namespace Orv::Core {
struct SharedData;
}

namespace Orv::Ui {

class LoadingScreen;
class ScreenController;

// Serves the screen, popup and loading requests of its world once per frame, runs the open screens and
// hides the ones whose closing is over. Popups queue behind the open one, last in first out. The screens and
// popups of a world close with it: their views read the world, which goes right after.
class ScreenSystem final : public Engine::Ecs::IInitSystem,
                           public Engine::Ecs::IRunSystem,
                           public Engine::Ecs::IDestroySystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;
    void Destroy(Engine::Ecs::SystemGroup& systems) override;

    std::size_t QueuedPopups() const { return _popupRequests.size(); }

private:
    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    ScreenController* _screenController = nullptr;
    LoadingScreen* _loading = nullptr;
    Engine::Ecs::Filter* _screens = nullptr;
    Engine::Ecs::Filter* _popups = nullptr;
    Engine::Ecs::Filter* _loadingRequests = nullptr;
    Engine::Ecs::Filter* _screenRequests = nullptr;
    Engine::Ecs::Filter* _popupRequestsFilter = nullptr;
    Engine::Ecs::Filter* _hideRequests = nullptr;
    std::vector<ShowPopupRequest> _popupRequests;
    std::vector<std::int32_t> _scratch;

    void OpenPopup(const ShowPopupRequest& request);
    void HideScreen(std::int32_t entity);
    void HidePopup(std::int32_t entity);
    void CloseEverything();
};

} // namespace Orv::Ui
