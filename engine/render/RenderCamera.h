#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Engine::Render {

class Texture;

enum class CameraClear { Colour, DepthOnly, Nothing };

// What the renderer needs of a camera for one frame: where it is, its lens, which layers it sees, how it
// clears and where it draws (the screen, or a render target such as the minimap's). The projection follows
// the aspect of whatever it draws into, so a resize never stretches the picture.
struct RenderCamera {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool Orthographic = false;
    float FieldOfView = 60.0f;       // vertical, degrees
    float OrthographicSize = 5.0f;   // half the view's height in world units
    float NearClip = 0.3f;
    float FarClip = 1000.0f;
    std::uint32_t CullingMask = 0xFFFFFFFFu;  // bit n: layer n is drawn
    CameraClear Clear = CameraClear::Colour;
    glm::vec4 ClearColour{0.19f, 0.3f, 0.47f, 1.0f};
    Texture* Target = nullptr;
    // Part of the screen or target, in 0..1 from the bottom-left.
    glm::vec4 Viewport{0.0f, 0.0f, 1.0f, 1.0f};
    // Higher depth draws later (on top).
    float Depth = 0.0f;

    glm::vec3 Forward() const { return Rotation * glm::vec3(0.0f, 0.0f, 1.0f); }
    glm::vec3 Up() const { return Rotation * glm::vec3(0.0f, 1.0f, 0.0f); }
    glm::vec3 Right() const { return Rotation * glm::vec3(1.0f, 0.0f, 0.0f); }
    bool Sees(int layer) const { return layer >= 0 && layer < 32 && (CullingMask & (1u << layer)) != 0; }

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    // Pixels from the top-left of a surface of `size`; z is the distance in front (negative: behind).
    glm::vec3 WorldToScreen(const glm::vec3& world, glm::vec2 size) const;
};

} // namespace Engine::Render
