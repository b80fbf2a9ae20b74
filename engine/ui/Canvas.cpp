#include "engine/ui/Canvas.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace Engine::UI {

void Canvas::OnEnable()
{
    if (std::find(_enabled.begin(), _enabled.end(), this) == _enabled.end()) {
        _enabled.push_back(this);
    }
    if (auto* ui = UiSystem::Current(); ui != nullptr && IsRootCanvas()) {
        ui->FitRootCanvas(*this);
    }
}

void Canvas::OnDisable()
{
    std::erase(_enabled, this);
}

void Canvas::Fields(Serialize::FieldVisitor& visitor)
{
    visitor("RenderMode", RenderMode);
    visitor("SortingOrder", SortingOrder);
    visitor("OverrideSorting", OverrideSorting);
    visitor("ReferenceResolution", Scaler.ReferenceResolution);
    visitor("MatchWidthOrHeight", Scaler.MatchWidthOrHeight);
}

const IUiCamera* Canvas::Projection() const
{
    if (CustomCamera != nullptr) {
        return CustomCamera;
    }
    return _camera.GetCamera() != nullptr ? &_camera : nullptr;
}

bool Canvas::IsRootCanvas() const
{
    for (auto* t = GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        if (auto* canvas = t->GetGameObject().GetComponent<Canvas>(); canvas != nullptr && canvas->IsActiveAndEnabled()) {
            return false;
        }
    }
    return true;
}

Canvas* Canvas::RootCanvas()
{
    Canvas* root = IsActiveAndEnabled() ? this : nullptr;
    for (auto* t = GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        if (auto* canvas = t->GetGameObject().GetComponent<Canvas>(); canvas != nullptr && canvas->IsActiveAndEnabled()) {
            root = canvas;
        }
    }
    return root;
}

} // namespace Engine::UI
