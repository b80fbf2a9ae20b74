#pragma once

namespace Engine::Physics {

class Collider;

// Implemented by components that react to triggers. They hear about every trigger pair their object's
// colliders (or the colliders of the body on their object) begin or stop, during the physics step.
class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(Collider& other) = 0;
    virtual void OnTriggerExit(Collider& other) = 0;
};

} // namespace Engine::Physics
