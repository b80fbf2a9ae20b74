/*
 * Computes a camera's left-handed view and projection matrices, with clip depth from -1 to 1, and
 * uses both to turn world points into pixels.
 */
#include "engine/render/RenderCamera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace Engine::Render {

glm::mat4 RenderCamera::ViewMatrix() const
{
    // The engine is left-handed: the camera looks along +Z of its own frame.
    return glm::lookAtLH(Position, Position + Forward(), Up());
}

glm::mat4 RenderCamera::ProjectionMatrix(float aspect) const
{
    aspect = std::max(aspect, 1e-4f);
    const float nearClip = std::max(NearClip, 1e-4f);
    // Keeps far beyond near, since equal planes would divide by zero.
    const float farClip = std::max(FarClip, nearClip + 1e-3f);
    if (Orthographic) {
        const float h = OrthographicSize;
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearClip, farClip);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(FieldOfView, 1.0f, 179.0f)), aspect, nearClip, farClip);
}

glm::vec3 RenderCamera::WorldToScreen(const glm::vec3& world, glm::vec2 size) const
{
    const float aspect = (size.x * Viewport.z) / std::max(size.y * Viewport.w, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(aspect) * ViewMatrix() * glm::vec4(world, 1.0f);
    const float depth = glm::dot(world - Position, Forward());
    if (clip.w == 0.0f) {
        return {0.0f, 0.0f, depth};
    }
    // Behind a perspective camera w is negative and x and y come out mirrored, so callers should
    // check the sign of z.
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const float x = (Viewport.x + Viewport.z * (ndc.x * 0.5f + 0.5f)) * size.x;
    const float yUp = (Viewport.y + Viewport.w * (ndc.y * 0.5f + 0.5f)) * size.y;
    // For an 800x600 surface and viewport (0.5, 0, 0.5, 1), a point straight ahead lands at (600,
    // 300).
    return {x, size.y - yUp, depth};
}

} // namespace Engine::Render
