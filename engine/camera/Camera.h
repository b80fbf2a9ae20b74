#pragma once

#include "engine/camera/CameraLens.h"
#include "engine/scene/Color.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace Engine::Render {
class Texture;
struct RenderCamera;
}

namespace Engine::Camera {

enum class ClearMode { Skybox, SolidColor, DepthOnly, Nothing };

// A camera on a scene object: its lens, the layers it draws, how it clears and where it draws. Enabled
// cameras are listed in the order they were enabled; Main() is the first one tagged "MainCamera".
class Camera : public Scene::Component {
public:
    static constexpr const char* MainCameraTag = "MainCamera";

    bool Orthographic = false;
    float FieldOfView = 60.0f;
    float OrthographicSize = 5.0f;
    float NearClip = 0.3f;
    float FarClip = 1000.0f;
    std::uint32_t CullingMask = ~0u;
    ClearMode Clear = ClearMode::Skybox;
    Scene::Color Background{0.19f, 0.3f, 0.47f, 1.0f};
    // Draws into this texture (of TargetSize pixels) instead of the screen when set.
    Render::Texture* TargetTexture = nullptr;
    glm::vec2 TargetSize{256.0f, 256.0f};
    glm::vec4 Rect{0.0f, 0.0f, 1.0f, 1.0f};
    float Depth = 0.0f;

    static Camera* Main();
    static const std::vector<Camera*>& AllCameras() { return _cameras; }
    // The drawable's size in pixels; the backend sets it when the window changes.
    static void SetScreenSize(const glm::vec2& pixels) { _screenSize = pixels; }
    static glm::vec2 ScreenSize() { return _screenSize; }
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    bool Sees(int layer) const { return layer >= 0 && layer < 32 && ((CullingMask >> layer) & 1u) != 0; }
    glm::vec2 PixelSize() const;
    CameraLens Lens() const;
    // What the renderer needs of this camera for a frame.
    Render::RenderCamera ToRenderCamera() const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const { return Lens().WorldToScreenPoint(world); }
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const { return Lens().ScreenToWorldPoint(screen); }
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const { return Lens().WorldToViewportPoint(world); }
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const { return Lens().ViewportToWorldPoint(viewport); }
    Ray ScreenPointToRay(const glm::vec2& screen) const { return Lens().ScreenPointToRay(screen); }
    Ray ViewportPointToRay(const glm::vec2& viewport) const { return Lens().ViewportPointToRay(viewport); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<Camera*> _cameras;
    static inline glm::vec2 _screenSize{1920.0f, 1080.0f};
};

} // namespace Engine::Camera
