#include "ui/RectUiView.h"

#include "engine/scene/GameObject.h"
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
    if (GetGameObject().ActiveSelf() != value) {
        GetGameObject().SetActive(value);
    }
}

void RectUiView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_canvasGroup", _canvasGroup);
}

} // namespace Orv::Ui
