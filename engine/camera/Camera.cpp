/*
 * Keeps the shared list of enabled cameras and copies a camera's settings and pose into plain
 * values for others to use. OnEnable and OnDisable maintain the list that Main searches. Lens and
 * ToRenderCamera read the transform when called, so their results are snapshots that do not follow
 * later movement.
 */
#include "engine/camera/Camera.h"

#include "engine/render/RenderCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"

#include <algorithm>

namespace Engine::Camera {

Camera* Camera::Main()
{
    // The first match in enabling order wins; null when no enabled camera carries the tag.
    for (Camera* camera : _cameras) {
        if (camera->GetGameObject().CompareTag(MainCameraTag)) {
            return camera;
        }
    }
    return nullptr;
}

glm::vec2 Camera::PixelSize() const { return TargetTexture != nullptr ? TargetSize : _screenSize; }

CameraLens Camera::Lens() const
{
    CameraLens lens;
    const Scene::Transform& transform = GetTransform();
    lens.Position = transform.Position();
    lens.Rotation = transform.Rotation();
    lens.Orthographic = Orthographic;
    lens.FieldOfView = FieldOfView;
    lens.OrthographicSize = OrthographicSize;
    lens.NearClip = NearClip;
    lens.FarClip = FarClip;
    // The target texture's size when one is set, otherwise the screen's, so points are measured in
    // the pixels actually drawn to.
    lens.ScreenSize = PixelSize();
    lens.Rect = Rect;
    return lens;
}

Render::RenderCamera Camera::ToRenderCamera() const
{
    Render::RenderCamera out;
    const Scene::Transform& transform = GetTransform();
    out.Position = transform.Position();
    out.Rotation = transform.Rotation();
    out.Orthographic = Orthographic;
    out.FieldOfView = FieldOfView;
    out.OrthographicSize = OrthographicSize;
    out.NearClip = NearClip;
    out.FarClip = FarClip;
    out.CullingMask = CullingMask;
    // A sky is not drawn: it clears to the background colour like a solid colour.
    out.Clear = Clear == ClearMode::DepthOnly ? Render::CameraClear::DepthOnly
                : Clear == ClearMode::Nothing ? Render::CameraClear::Nothing
                                              : Render::CameraClear::Colour;
    out.ClearColour = Background.ToVec4();
    out.Target = TargetTexture;
    out.Viewport = Rect;
    out.Depth = Depth;
    return out;
}

void Camera::OnEnable()
{
    // Enabling twice must not list the camera twice, or walks over AllCameras would meet it twice.
    if (std::find(_cameras.begin(), _cameras.end(), this) == _cameras.end()) {
        _cameras.push_back(this);
    }
}

// The others keep their order; a camera enabled again goes to the end, which can change what Main
// returns.
void Camera::OnDisable() { std::erase(_cameras, this); }

void Camera::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Orthographic", Orthographic);
    visitor("FieldOfView", FieldOfView);
    visitor("OrthographicSize", OrthographicSize);
    visitor("NearClip", NearClip);
    visitor("FarClip", FarClip);
    // Stored as a plain integer: masks use all 32 bits.
    std::int64_t mask = CullingMask;
    visitor("CullingMask", mask);
    // The visitor may have changed only the local copy, so it is written back. The default ~0u
    // travels as 4294967295 and narrows to the same 32 bits.
    CullingMask = static_cast<std::uint32_t>(mask);
    visitor("Clear", Clear);
    visitor("Background", Background);
    visitor("Rect", Rect);
    visitor("Depth", Depth);
}

} // namespace Engine::Camera
