#pragma once

#include "hero/JoystickStick.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Hero {

// The joystick's look: "Big" on the animator while a drag runs; back at its rest place when it ends.
class JoystickView : public Engine::Scene::Component {
public:
    static inline const int Big = Engine::Anim::Animator::StringToHash("Big");

    JoystickStick* Stick() const { return _stick.Get(); }
    // A drag's input: the joystick grows.
    void Move();
    // The drag ended: the joystick goes back to its rest place and shrinks.
    void Return();

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    Engine::Scene::WeakRef<JoystickStick> _stick;
    Engine::Scene::WeakRef<Engine::Scene::RectTransform> _rootContainer;
    Engine::Scene::WeakRef<Engine::Scene::RectTransform> _defaultPivot;
    Engine::Scene::WeakRef<Engine::Anim::Animator> _animator;
};

} // namespace Orv::Hero
