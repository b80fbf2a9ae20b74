#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Watched.h"
#include "engine/ui/CameraProjection.h"
#include "engine/ui/RectLayout.h"

#include <vector>

namespace Engine::Ui {

enum class CanvasRenderMode {
    ScreenSpaceOverlay,  // over everything, mapped to the window
    ScreenSpaceCamera,   // mapped to the window like an overlay, drawn by its UI camera
    WorldSpace,          // a rectangle in the 3D world (level numbers on the global map)
};

// The root of a UI tree, or a nested canvas inside one. A root screen-space canvas covers the window
// at its reference resolution (the scaler); its children lay out inside that rectangle. A nested
// canvas with OverrideSorting draws (and takes touches) at its own sorting order instead of in its
// parent's order: that is how an element is lifted above a full-screen fade.
class Canvas : public Scene::Component {
public:
    // These decide the UI's layers, so they report their changes.
    Scene::Watched<CanvasRenderMode> RenderMode{this, Scene::Change::Tree, CanvasRenderMode::ScreenSpaceOverlay};
    Scene::Watched<int> SortingOrder{this, Scene::Change::Tree, 0};
    Scene::Watched<bool> OverrideSorting{this, Scene::Change::Tree, false};
    // A root canvas's scaler is compared by the UI every frame (it is set field by field).
    CanvasScaler Scaler;
    // A hand-made projection (tests, tools) used instead of the canvas camera when set. Not owned.
    const IUiCamera* CustomCamera = nullptr;

    // The camera of a screen-space camera or world-space canvas (the UI camera); world-space canvases
    // turn screen points into canvas points through it.
    void SetCamera(const Engine::Camera::Camera* camera) { _camera.SetCamera(camera); }
    [[nodiscard]] const Engine::Camera::Camera* GetCamera() const { return _camera.GetCamera(); }
    // CustomCamera, else the canvas camera's projection, else null.
    const IUiCamera* Projection() const;

    // Enabled canvases, in the order they were enabled (the tie-break of equal sorting orders).
    static const std::vector<Canvas*>& EnabledCanvases() { return _enabled; }

    // A root canvas has no enabled canvas above it.
    [[nodiscard]] bool IsRootCanvas() const;
    // The nearest enabled root canvas at or above this one.
    Canvas* RootCanvas();
    // The scale from canvas units to screen pixels, as of the last layout (1 for world space).
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float scale) { _scaleFactor = scale; }

    void Fields(Serialize::FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<Canvas*> _enabled;
    float _scaleFactor = 1.0f;
    CameraProjection _camera;
};

} // namespace Engine::Ui
