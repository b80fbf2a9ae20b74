#pragma once

// Places many world points on one canvas through one camera, as UiTools::WorldPositionToLocalCanvasPoint
// does one at a time, with the camera's matrices and the canvas's placement taken once when the mapper is
// made. A mapper holds good while neither the camera nor the canvas moves or changes (within one system's
// pass over its widgets); make a new one for each pass. The results are exactly those of UiTools's.

#include "engine/camera/CameraLens.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>

namespace Engine::Camera {
class Camera;
}

namespace Engine::Ui {

class Canvas;

class CanvasPointMapper {
public:
    CanvasPointMapper(const Engine::Camera::Camera& camera, const Canvas& canvas);

    // As Camera::WorldToViewportPoint.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const { return _lens.WorldToViewportPoint(world); }
    // As UiTools::WorldPositionToLocalCanvasPoint.
    std::optional<glm::vec3> WorldToLocalCanvasPoint(const glm::vec3& world, bool correctOffscreen) const
    {
        return ViewportToLocalCanvasPoint(_lens.WorldToViewportPoint(world), correctOffscreen);
    }
    // The same from the point's viewport point (WorldToViewportPoint's), for a caller that has it already.
    std::optional<glm::vec3> ViewportToLocalCanvasPoint(const glm::vec3& viewport, bool correctOffscreen) const;

private:
    Engine::Camera::LensProjection _lens;
    const Canvas* _canvas;
    bool _worldSpace = false;
    // A screen-space canvas's pivot and scale; nullopt when the UI cannot place it.
    std::optional<glm::vec2> _pivot;
    glm::vec2 _scale{1.0f};
};

} // namespace Engine::Ui
