#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Watched.h"

namespace Engine::Ui {

// Fades and switches a whole subtree: its alpha multiplies down the tree, a non-interactable group makes
// the controls below it ignore input, and a group that does not block raycasts lets touches pass
// through its graphics to whatever lies under them. Its values report their changes (the UI's layout
// hands them down the subtree).
class CanvasGroup : public Scene::Component {
public:
    Scene::Watched<float> Alpha{this, Scene::Change::Placement, 1.0f};
    Scene::Watched<bool> Interactable{this, Scene::Change::Placement, true};
    Scene::Watched<bool> BlocksRaycasts{this, Scene::Change::Placement, true};
    // Starts a fresh chain here: the groups above do not count.
    Scene::Watched<bool> IgnoreParentGroups{this, Scene::Change::Placement, false};

    // The combined state at `object` (alpha product, every interactable, every blocking), walking the
    // enabled groups from the object up until one ignores its parents.
    struct Effective {
        float Alpha = 1.0f;
        bool Interactable = true;
        bool BlocksRaycasts = true;
    };
    static Effective At(const Scene::GameObject& object);

    void Fields(Serialize::FieldVisitor& visitor) override;
};

} // namespace Engine::Ui
