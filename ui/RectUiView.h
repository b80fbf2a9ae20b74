#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine::Scene {
class RectTransform;
}

namespace Orv::Ui {

// The base of every world-anchored widget (damage texts, health bars, capture progress, debug panels).
class RectUiView : public Engine::Scene::Component {
public:
    // The view's own transform as a rectangle; null when the view sits on a plain object.
    Engine::Scene::RectTransform* RectTransform() const;
    // Without a canvas group: the object's active state, changed only when it differs. With one: the group's
    // alpha, 1 or 0, changed only when it differs; the object then stays active.
    virtual void SetActive(bool value);
    // Asks the memory for what SetActive and a move of the view read (its canvas group, transform and
    // object), ahead of them: the anchored widgets' walk is bound by memory.
    virtual void PrefetchPlacement() const;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    Engine::Scene::WeakRef<Engine::Ui::CanvasGroup> _canvasGroup;
};

} // namespace Orv::Ui
