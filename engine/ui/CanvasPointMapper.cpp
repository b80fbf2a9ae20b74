/*
 * Turns viewport points into points on one canvas. The constructor takes the camera's projection
 * and, for a screen-space canvas, its pivot and scale; mapping then reuses them. A world-space
 * canvas is instead consulted for each point, so the canvas must outlive the mapper.
 */
#include "engine/ui/CanvasPointMapper.h"

#include "engine/camera/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTools.h"

namespace Engine::Ui {

CanvasPointMapper::CanvasPointMapper(const Engine::Camera::Camera& camera, const Canvas& canvas)
    : _lens(camera.Lens().Projection()), _canvas(&canvas), _worldSpace(canvas.RenderMode == CanvasRenderMode::WorldSpace)
{
    if (_worldSpace) {
        return;  // each point goes through the canvas's own camera onto its plane
    }
    const auto* ui = UiSystem::Current();
    const auto placement = ui != nullptr ? ui->PlacementOf(canvas.GetGameObject()) : std::nullopt;
    // A zero scale would be divided by later, so it leaves the pivot unset and mapping returns
    // nullopt.
    if (placement && placement->Scale.x != 0.0f && placement->Scale.y != 0.0f) {
        _pivot = placement->Pivot;
        _scale = placement->Scale;
    }
}

std::optional<glm::vec3> CanvasPointMapper::ViewportToLocalCanvasPoint(const glm::vec3& viewport, bool correctOffscreen) const
{
    glm::vec3 screen = _lens.ViewportToScreenPoint(viewport);
    if (correctOffscreen && screen.z < 0.0f) {
        screen.x = -screen.x;
        screen.y = -screen.y;
    }
    if (_worldSpace) {
        const auto local = UiTools::ScreenToWorldCanvasPoint(*_canvas, {screen.x, screen.y});
        return local ? std::optional<glm::vec3>(glm::vec3(local->x, local->y, 0.0f)) : std::nullopt;
    }
    if (!_pivot) {
        return std::nullopt;
    }
    // With pivot (960, 540) and scale 2, screen point (1160, 640) becomes (100, 50).
    const glm::vec2 local = (glm::vec2(screen.x, screen.y) - *_pivot) / _scale;
    return glm::vec3(local.x, local.y, 0.0f);
}

} // namespace Engine::Ui
