/*
 * Keeps the scene's camera reachable from the world through one entity and steers it by
 * short-lived request entities. Init makes the camera entity, and Run finds it again through GetVC
 * for each request, then deletes the request it has applied.
 */
#include "battle/CameraSystem.h"

#include "battle/MainVirtualCamera.h"
#include "battle/VirtualCameraComponent.h"
#include "battle/VirtualCameraSetFollowRequest.h"
#include "battle/VirtualCameraSetLookAtRequest.h"
#include "ecs/shared/CameraBrainComponent.h"
#include "engine/camera/CameraBrain.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace Orv::Battle {

using namespace Engine::Ecs;

void CameraSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _virtualCameraFilter = &_world->GetFilter<Include<VirtualCameraComponent>>();
    _lookAtReq = &_world->GetFilter<Include<VirtualCameraSetLookAtRequest>>();
    _followReq = &_world->GetFilter<Include<VirtualCameraSetFollowRequest>>();
    InitCamera();
}

// Runs once, from Init, so a marker that appears in the scene later is not picked up. If the
// marker's object has no virtual camera, the entity is still made but GetVC returns null.
void CameraSystem::InitCamera()
{
    auto* marker = Engine::Scene::SceneManager::FindObjectOfType<MainVirtualCamera>();
    if (marker == nullptr) {
        return;
    }
    const int camera = _world->NewEntity();
    _world->GetStore<VirtualCameraComponent>().Add(camera).VirtualCamera.Reset(
        marker->GetGameObject().GetComponent<Engine::Camera::VirtualCamera>());
    if (auto* brain = Engine::Scene::SceneManager::FindObjectOfType<Engine::Camera::CameraBrain>()) {
        _world->GetStore<Orv::Ecs::CameraBrainComponent>().Add(camera).Brain.Reset(brain);
    }
}

// The component holds a weak reference, so the result also becomes null once the camera object is
// destroyed.
Engine::Camera::VirtualCamera* CameraSystem::GetVC() const
{
    const std::int32_t camera = _virtualCameraFilter->First();
    return camera == NoEntity ? nullptr : _world->GetStore<VirtualCameraComponent>().Get(camera).VirtualCamera.Get();
}

void CameraSystem::Run(SystemGroup&)
{
    auto& lookAt = _world->GetStore<VirtualCameraSetLookAtRequest>();
    for (const std::int32_t request : *_lookAtReq) {
        // Deletion stays inside this test, so a request that could not be applied is tried again
        // next frame.
        if (auto* camera = GetVC()) {
            camera->LookAt = lookAt.Get(request).Target;
            _world->DeleteEntity(request);
        }
    }
    auto& follow = _world->GetStore<VirtualCameraSetFollowRequest>();
    for (const std::int32_t request : *_followReq) {
        if (auto* camera = GetVC()) {
            camera->Follow = follow.Get(request).Target;
            _world->DeleteEntity(request);
        }
    }
}

} // namespace Orv::Battle
