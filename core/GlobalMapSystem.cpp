/*
 * Prepares the map once, then watches the pointer for taps and turns a tap into a level start.
 * Init sets the points' states before it shows the map screen. Run remembers where a press began
 * and compares it with the release; a short enough distance goes to OnScreenClick. There a ray
 * from the main camera finds a collider, whose object leads to a map point and then to the level's
 * scene.
 */
#include "core/GlobalMapSystem.h"

#include "core/GlobalMapController.h"
#include "core/MapPoint.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelHolderConfig.h"
#include "core/services/SharedData.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"

#include <glm/geometric.hpp>

namespace Orv::Core {

void GlobalMapSystem::Init(Engine::Ecs::SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<SharedData>();
    if (_controller != nullptr && _sharedData->GlobalConfigStorage->LevelHolderConfig) {
        _controller->Setup(_actualLevelId, *_sharedData->GlobalConfigStorage->LevelHolderConfig);
    }
    _screens->ShowMapScreen();
}

void GlobalMapSystem::Run(Engine::Ecs::SystemGroup&)
{
    using Engine::Input::Input;
    // The press is stored before the release is tested, so a press and release within one frame
    // measures distance 0 and counts as a tap.
    if (Input::GetPointerDown()) {
        _startPos = Input::PointerPosition();
    }
    if (Input::GetPointerUp() && glm::distance(Input::PointerPosition(), _startPos) < _maxClickDistance) {
        OnScreenClick(Input::PointerPosition());
    }
}

void GlobalMapSystem::OnScreenClick(glm::vec2 clickPoint)
{
    auto* camera = Engine::Camera::Camera::Main();
    if (camera == nullptr) {
        return;
    }
    const auto ray = camera->ScreenPointToRay(clickPoint);
    Engine::Physics::ColliderHit hit;
    if (!Engine::Physics::Physics::Raycast(ray.Origin, ray.Direction, hit, MaxRayDistance) || hit.Hit == nullptr) {
        return;
    }
    auto* point = hit.Hit->GetGameObject().GetComponent<MapPoint>();
    if (point == nullptr) {
        return;
    }
    const auto* level = _sharedData->GlobalConfigStorage->LevelHolderConfig->GetData(point->LevelId());
    if (level == nullptr) {
        Engine::Core::Log::Info("no configs for this level. Please check LevelHolderConfig: LevelsOrder");
        return;
    }
    // Passed and unavailable points ignore the tap, even though their level has a configuration.
    if (point->State() != MapPointState::Available) {
        return;
    }
    _screens->StartLevel(level->SceneReference);
}

} // namespace Orv::Core
