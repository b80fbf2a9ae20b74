#pragma once

#include "engine/scene/Component.h"

namespace Engine::Nav {

// Local avoidance for the agent on the same object: while enabled, the agent is pushed away from the
// other avoiding agents that come closer than their two radii, and they avoid it as well. Switching it
// off is all the game does with it; the push never makes an agent faster than its maximum speed.
class AvoidanceController : public Scene::Component {
public:
    float Radius = 0.5f;  // world units

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine::Nav
