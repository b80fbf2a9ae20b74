#pragma once

#include <glm/vec3.hpp>

namespace Engine::Scene {
class RectTransform;
}
namespace Engine::Camera {
class Camera;
}
namespace Engine::Ui {
class Canvas;
}

namespace Orv::Ecs {

// Canvas helpers.
class UITools {
public:
    // The world point seen through the camera, in the canvas rectangle's local space, z = 0; with
    // correctOffscreen a point behind the camera is mirrored so a marker lands on the opposite side.
    // The origin when the canvas cannot place it (no screen-space canvas in a running UI).
    static glm::vec3 WorldPositionToLocalCanvasPoint(const Engine::Camera::Camera& worldCamera,
                                                     const Engine::Ui::Canvas& canvas, const glm::vec3& worldPosition,
                                                     bool correctOffscreen);
    // Stretches the rectangle over its parent.
    static void Normalize(Engine::Scene::RectTransform& rect);
};

} // namespace Orv::Ecs
