#include "engine/ui/Canvas.h"

#include "engine/scene/GameObject.h"

#include <algorithm>

namespace Engine::UI {

void Canvas::OnEnable()
{
    if (std::find(_enabled.begin(), _enabled.end(), this) == _enabled.end()) {
        _enabled.push_back(this);
    }
}

void Canvas::OnDisable()
{
    std::erase(_enabled, this);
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
