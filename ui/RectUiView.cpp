#include "ui/RectUiView.h"

#include "engine/core/Prefetch.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Ui {

Engine::Scene::RectTransform* RectUiView::RectTransform() const
{
    return GetGameObject().GetRectTransform();
}

void RectUiView::SetActive(bool value)
{
    if (auto* group = _canvasGroup.Get()) {
        const float alpha = value ? 1.0f : 0.0f;
        if (group->Alpha != alpha) {
            group->Alpha = alpha;
        }
        return;
    }
    // Active in the hierarchy (the component's own copy of its object's flag) means active itself: shown
    // already, without a look at the object.
    if (value && IsActiveAndEnabled()) {
        return;
    }
    if (GetGameObject().ActiveSelf() != value) {
        GetGameObject().SetActive(value);
    }
}

void RectUiView::PrefetchPlacement() const
{
    Engine::Core::Prefetch(_canvasGroup.Get());
    Engine::Scene::RectTransform::PrefetchPlacement(GetTransform());
    // What a move tells the object (its flags, the change listener's slot) lies in its first line.
    Engine::Core::Prefetch(&GetGameObject(), 64);
}

void RectUiView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_canvasGroup", _canvasGroup);
}

} // namespace Orv::Ui
