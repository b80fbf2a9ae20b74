/*
 * Turns screen and world points into a canvas's own space. A world point first goes through the
 * camera to the screen, then takes one of two ways by the canvas's render mode: the current UI's
 * layout, or a ray cast onto the canvas's plane. An empty result means the point has no place on
 * the canvas, or that the UI or camera needed to find it is absent.
 */
#include "engine/ui/UiTools.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CameraProjection.h"
#include "engine/ui/IUiCamera.h"
#include "engine/ui/UiSystem.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <cmath>

namespace Engine::Ui::UiTools {

std::optional<glm::vec2> ScreenToCanvasPoint(const Canvas& canvas, glm::vec2 screen)
{
    const auto* ui = UiSystem::Current();
    if (ui == nullptr) {
        return std::nullopt;
    }
    return ui->ScreenToLocalPoint(canvas.GetGameObject(), screen);
}

std::optional<glm::vec3> WorldPositionToLocalCanvasPoint(const IUiCamera& worldCamera, const Canvas& canvas,
                                                         const glm::vec3& world, bool correctOffscreen)
{
    glm::vec3 screen = worldCamera.WorldToScreenPoint(world);
    if (correctOffscreen && screen.z < 0.0f) {
        screen.x = -screen.x;
        screen.y = -screen.y;
    }
    // The UI system places screen-space canvases only, so a world-space one needs the ray.
    const auto local = canvas.RenderMode == CanvasRenderMode::WorldSpace ? ScreenToWorldCanvasPoint(canvas, {screen.x, screen.y})
                                                                         : ScreenToCanvasPoint(canvas, {screen.x, screen.y});
    if (!local) {
        return std::nullopt;
    }
    return glm::vec3(local->x, local->y, 0.0f);
}

std::optional<glm::vec3> WorldPositionToLocalCanvasPoint(const Engine::Camera::Camera& worldCamera, const Canvas& canvas,
                                                         const glm::vec3& world, bool correctOffscreen)
{
    const CameraProjection projection(&worldCamera);
    return WorldPositionToLocalCanvasPoint(projection, canvas, world, correctOffscreen);
}

std::optional<glm::vec2> ScreenToWorldCanvasPoint(const Canvas& canvas, glm::vec2 screen)
{
    const IUiCamera* camera = canvas.Projection();
    if (camera == nullptr) {
        return std::nullopt;
    }
    const IUiCamera::Ray ray = camera->ScreenPointToRay(screen);
    const auto& transform = canvas.GetTransform();
    const glm::vec3 origin = transform.Position();
    const glm::vec3 normal = transform.Forward();
    const float facing = glm::dot(ray.Direction, normal);
    // A ray almost parallel to the plane would make the division below blow up.
    if (std::abs(facing) < 1e-6f) {
        return std::nullopt;
    }
    // With the plane 10 units ahead along the normal and a ray straight at it, this is 10 / 1 =
    // 10. A normal facing the other way gives -10 / -1, the same distance.
    const float distance = glm::dot(origin - ray.Origin, normal) / facing;
    // The plane lies behind the ray's start.
    if (distance < 0.0f) {
        return std::nullopt;
    }
    const glm::vec3 hit = ray.Origin + ray.Direction * distance;
    const glm::vec3 local = transform.InverseTransformPoint(hit);
    return glm::vec2(local.x, local.y);
}

} // namespace Engine::Ui::UiTools
