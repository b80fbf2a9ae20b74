#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine::Camera {

struct Ray {
    glm::vec3 Origin{0.0f};
    glm::vec3 Direction{0.0f, 0.0f, 1.0f};  // unit length
    [[nodiscard]] glm::vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

// A lens's view and projection matrices worked out once, to project many points through a camera that does
// not move meanwhile: each point then costs two matrix-vector products instead of rebuilding both matrices
// (an inverse among them). The arithmetic is CameraLens's own, so the points land exactly where its
// WorldToViewportPoint / WorldToScreenPoint put them.
struct LensProjection {
    glm::mat4 View{1.0f};
    glm::mat4 Projection{1.0f};
    glm::vec4 PixelRect{0.0f, 0.0f, 1.0f, 1.0f};

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
};

// The projection math of one camera. Viewport points run 0..1 from the bottom-left of the camera's rect;
// screen points are pixels from the bottom-left of the drawable (Y up, as pointers report them); the z of
// either is the distance in front of the camera along its forward axis.
struct CameraLens {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool Orthographic = false;
    float FieldOfView = 60.0f;      // vertical, degrees
    float OrthographicSize = 5.0f;  // half the view's height in world units
    float NearClip = 0.3f;
    float FarClip = 1000.0f;
    glm::vec2 ScreenSize{1920.0f, 1080.0f};
    glm::vec4 Rect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height of the drawn part, 0..1

    glm::vec4 PixelRect() const;
    float Aspect() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    LensProjection Projection() const;

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // From the near plane through the point.
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;
};

} // namespace Engine::Camera
