/*
 * Maps points between world, viewport and screen space for one camera, and builds picking rays.
 * World points go through the view and projection matrices, then the pixel rectangle; the way back
 * uses the lens's own dimensions instead of inverting the projection. Both directions assume a
 * left-handed view space with +Z forward, so a convention changed in one must change in the other.
 */
#include "engine/camera/CameraLens.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace Engine::Camera {

glm::vec4 CameraLens::PixelRect() const
{
    // A right-half rect {0.5, 0, 0.5, 1} on a 1920 by 1080 screen gives {960, 0, 960, 1080}.
    return {Rect.x * ScreenSize.x, Rect.y * ScreenSize.y, Rect.z * ScreenSize.x, Rect.w * ScreenSize.y};
}

float CameraLens::Aspect() const
{
    const glm::vec4 pixels = PixelRect();
    // Taken from the drawn part, not the whole screen: 960 by 1080 gives about 0.89. An empty
    // height answers 1 instead of dividing by zero.
    return pixels.w > 0.0f ? pixels.z / pixels.w : 1.0f;
}

glm::mat4 CameraLens::ViewMatrix() const
{
    // Rotation is applied first, then translation; the object's scale plays no part.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), Position) * glm::mat4_cast(Rotation);
    return glm::inverse(world);
}

glm::mat4 CameraLens::ProjectionMatrix() const
{
    if (Orthographic) {
        const float h = OrthographicSize;
        // OrthographicSize is half the height, so 5 at 16:9 spans about 8.89 to either side.
        const float w = h * Aspect();
        return glm::orthoLH_NO(-w, w, -h, h, NearClip, FarClip);
    }
    return glm::perspectiveLH_NO(glm::radians(FieldOfView), Aspect(), NearClip, FarClip);
}

LensProjection CameraLens::Projection() const
{
    return {ViewMatrix(), ProjectionMatrix(), PixelRect()};
}

glm::vec3 LensProjection::WorldToViewportPoint(const glm::vec3& world) const
{
    const glm::vec4 view = View * glm::vec4(world, 1.0f);
    const glm::vec4 clip = Projection * view;
    // A point behind the camera still maps to a finite place (mirrored, as perspective division gives).
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // The division maps the visible -1..1 range to 0..1. The z comes from view space, not clip
    // depth, so ViewportToWorldPoint can take it back as a distance.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

glm::vec3 LensProjection::ViewportToScreenPoint(const glm::vec3& viewport) const
{
    return {PixelRect.x + viewport.x * PixelRect.z, PixelRect.y + viewport.y * PixelRect.w, viewport.z};
}

glm::vec3 LensProjection::WorldToScreenPoint(const glm::vec3& world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 CameraLens::WorldToViewportPoint(const glm::vec3& world) const
{
    return Projection().WorldToViewportPoint(world);
}

glm::vec3 CameraLens::ViewportToWorldPoint(const glm::vec3& viewport) const
{
    const float nx = viewport.x * 2.0f - 1.0f;
    const float ny = viewport.y * 2.0f - 1.0f;
    glm::vec3 local;
    if (Orthographic) {
        local = {nx * OrthographicSize * Aspect(), ny * OrthographicSize, viewport.z};
    } else {
        const float halfHeight = std::tan(glm::radians(FieldOfView) * 0.5f);
        // The visible half-height grows with distance: at 60 degrees and z = 10 the top edge, ny =
        // 1, lies about 5.77 above the axis. The orthographic branch has no such factor.
        local = {nx * halfHeight * Aspect() * viewport.z, ny * halfHeight * viewport.z, viewport.z};
    }
    return Position + Rotation * local;
}

glm::vec3 CameraLens::ScreenToViewportPoint(const glm::vec3& screen) const
{
    const glm::vec4 pixels = PixelRect();
    // An axis without pixels answers 0 rather than dividing by zero.
    return {pixels.z > 0.0f ? (screen.x - pixels.x) / pixels.z : 0.0f,
            pixels.w > 0.0f ? (screen.y - pixels.y) / pixels.w : 0.0f, screen.z};
}

glm::vec3 CameraLens::ViewportToScreenPoint(const glm::vec3& viewport) const
{
    const glm::vec4 pixels = PixelRect();
    return {pixels.x + viewport.x * pixels.z, pixels.y + viewport.y * pixels.w, viewport.z};
}

glm::vec3 CameraLens::WorldToScreenPoint(const glm::vec3& world) const
{
    return Projection().WorldToScreenPoint(world);
}

glm::vec3 CameraLens::ScreenToWorldPoint(const glm::vec3& screen) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray CameraLens::ViewportPointToRay(const glm::vec2& viewport) const
{
    const glm::vec3 nearPoint = ViewportToWorldPoint({viewport, NearClip});
    if (Orthographic) {
        // Orthographic rays are parallel: only the origin varies with the point.
        return Ray{nearPoint, Rotation * glm::vec3{0.0f, 0.0f, 1.0f}};
    }
    // The perspective direction runs from the eye through the near point, so NearClip must be
    // above zero for the two to differ.
    return Ray{nearPoint, glm::normalize(nearPoint - Position)};
}

Ray CameraLens::ScreenPointToRay(const glm::vec2& screen) const
{
    // The zero depth is a filler; ViewportPointToRay supplies NearClip itself.
    const glm::vec3 viewport = ScreenToViewportPoint({screen, 0.0f});
    return ViewportPointToRay({viewport.x, viewport.y});
}

} // namespace Engine::Camera
