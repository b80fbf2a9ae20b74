#pragma once

#include "engine/scene/Component.h"

namespace Engine::Scene {
class GameObject;
}

namespace Orv::Combat {

// On a buff effect's view: the part switched on when its delayed ending plays and the part switched off
// after it. Each activation brings the normal look back, so a reused view starts as a fresh one.
class EffectEndingHolder : public Engine::Scene::Component {
public:
    Engine::Scene::GameObject* EffectToEnable = nullptr;
    Engine::Scene::GameObject* EffectToDisable = nullptr;

    void OnEnable() override;
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

} // namespace Orv::Combat
