#pragma once

#include "engine/ecs/SystemGroup.h"

namespace Engine::Camera {
class VirtualCamera;
}

namespace Orv::Battle {

// Camera section: links the scene's main virtual camera (and the camera brain, when the scene has one) into
// the world as the camera entity at initialisation, and each frame points the camera at what the look-at
// and follow requests ask for. Requests wait while there is no camera; several of one kind in a frame are
// applied in order, so the last one wins.
class CameraSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;
    // The first camera entity's virtual camera; null when there is none.
    Engine::Camera::VirtualCamera* GetVC() const;

private:
    void InitCamera();

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _virtualCameraFilter = nullptr;
    Engine::Ecs::Filter* _lookAtReq = nullptr;
    Engine::Ecs::Filter* _followReq = nullptr;
};

} // namespace Orv::Battle
