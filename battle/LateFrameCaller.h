#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Battle {

class BattleWorldStarter;

// Forwards the late frame callback to the battle starter on the same object, which runs its late group.
class LateFrameCaller final : public Engine::Scene::Component {
public:
    void Fields(Engine::Serialize::FieldVisitor&) override {}

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Engine::Scene::WeakRef<BattleWorldStarter> _starter;
};

} // namespace Orv::Battle
