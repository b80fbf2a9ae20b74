#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Hero {

// An aim marker along the hero's facing: its base is stretched along its forward axis to the ability's reach.
class AimingView : public Engine::Scene::Component {
public:
    // The base's local scale along its forward axis becomes the length; the other two axes stay.
    void SetLength(float length);
    void Show() { GetGameObject().SetActive(true); }
    void Hide() { GetGameObject().SetActive(false); }
    bool Shown() const { return GetGameObject().ActiveSelf(); }

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    Engine::Scene::WeakRef<Engine::Scene::Transform> _base;
};

} // namespace Orv::Hero
