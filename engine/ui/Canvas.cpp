/*
 * Keeps the shared list of enabled canvases and answers which canvas heads a tree. Enabling or
 * disabling a canvas edits that list and invalidates the current UiSystem, if there is one. The
 * root searches climb the parent transforms and count only canvases that are active and enabled,
 * so a disabled canvas does not split a tree.
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace Engine::Ui {

void Canvas::OnEnable()
{
    if (std::find(_enabled.begin(), _enabled.end(), this) == _enabled.end()) {
        _enabled.push_back(this);
    }
    if (auto* ui = UiSystem::Current()) {
        ui->Invalidate();
        if (IsRootCanvas()) {
            ui->FitRootCanvas(*this);
        }
    }
}

void Canvas::OnDisable()
{
    std::erase(_enabled, this);
    if (auto* ui = UiSystem::Current()) {
        ui->Invalidate();
    }
}

void Canvas::Fields(Serialize::FieldVisitor& visitor)
{
    RenderMode.Visit(visitor, "RenderMode");
    SortingOrder.Visit(visitor, "SortingOrder");
    OverrideSorting.Visit(visitor, "OverrideSorting");
    visitor("ReferenceResolution", Scaler.ReferenceResolution);
    visitor("MatchWidthOrHeight", Scaler.MatchWidthOrHeight);
}

const IUiCamera* Canvas::Projection() const
{
    if (CustomCamera != nullptr) {
        return CustomCamera;
    }
    // The wrapper is handed out only while it holds a camera, so callers can test for null.
    return _camera.GetCamera() != nullptr ? &_camera : nullptr;
}

bool Canvas::IsRootCanvas() const
{
    for (auto* t = GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        if (auto* canvas = FindUi<Canvas>(t->GetGameObject()); canvas != nullptr && canvas->IsActiveAndEnabled()) {
            return false;
        }
    }
    return true;
}

Canvas* Canvas::RootCanvas()
{
    // Each enabled canvas met on the way up replaces the last, so the topmost wins; null means
    // none is enabled here or above.
    Canvas* root = IsActiveAndEnabled() ? this : nullptr;
    for (auto* t = GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        if (auto* canvas = FindUi<Canvas>(t->GetGameObject()); canvas != nullptr && canvas->IsActiveAndEnabled()) {
            root = canvas;
        }
    }
    return root;
}

} // namespace Engine::Ui
