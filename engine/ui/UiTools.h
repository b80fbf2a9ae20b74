#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>

namespace Engine::Ui {

class Canvas;
class IUiCamera;
}

namespace Engine::Camera {
class Camera;
}

namespace Engine::Ui {

// Placing UI over the 3D world.
namespace UiTools {

// The world point seen through `worldCamera`, as a point in the canvas rectangle's own space (origin at
// its pivot, canvas units), z = 0. With `correctOffscreen` a point behind the camera has its screen x
// and y negated first, so a marker for it lands on the opposite side. Needs a screen-space canvas under
// the current UiSystem; otherwise nullopt.
std::optional<glm::vec3> WorldPositionToLocalCanvasPoint(const IUiCamera& worldCamera, const Canvas& canvas,
                                                         const glm::vec3& world, bool correctOffscreen);
std::optional<glm::vec3> WorldPositionToLocalCanvasPoint(const Engine::Camera::Camera& worldCamera, const Canvas& canvas,
                                                         const glm::vec3& world, bool correctOffscreen);
// A screen point in the canvas rectangle's own space.
std::optional<glm::vec2> ScreenToCanvasPoint(const Canvas& canvas, glm::vec2 screen);
// A screen point on a world-space canvas's plane, in its own space, through the canvas's camera.
std::optional<glm::vec2> ScreenToWorldCanvasPoint(const Canvas& canvas, glm::vec2 screen);

} // namespace UiTools
} // namespace Engine::Ui
