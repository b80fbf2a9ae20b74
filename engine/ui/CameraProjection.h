#pragma once

#include "engine/camera/Camera.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/IUiCamera.h"

namespace Engine::Ui {

// A scene camera seen through the UI's camera interface. A destroyed camera projects nothing useful:
// points land at the origin and rays look down +Z.
class CameraProjection final : public IUiCamera {
public:
    CameraProjection() = default;
    explicit CameraProjection(const Engine::Camera::Camera* camera) : _camera(camera) {}

    void SetCamera(const Engine::Camera::Camera* camera) { _camera.Reset(camera); }
    [[nodiscard]] const Engine::Camera::Camera* GetCamera() const { return _camera.Get(); }

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const override
    {
        const auto* camera = _camera.Get();
        return camera != nullptr ? camera->WorldToScreenPoint(world) : glm::vec3(0.0f);
    }
    Ray ScreenPointToRay(const glm::vec2& screen) const override
    {
        const auto* camera = _camera.Get();
        if (camera == nullptr) {
            return {};
        }
        const auto ray = camera->ScreenPointToRay(screen);
        return {ray.Origin, ray.Direction};
    }

private:
    Scene::WeakRef<const Engine::Camera::Camera> _camera;
};

} // namespace Engine::Ui
