/*
 * Links this component to the NavAgent on its object while enabled, through the agent's _avoidance
 * pointer, and exposes Radius to serialization.
 */
#include "engine/nav/AvoidanceController.h"

#include "engine/nav/NavAgent.h"
#include "engine/serialize/FieldVisitor.h"

namespace Engine::Nav {

void AvoidanceController::OnEnable()
{
    if (auto* agent = GetComponent<NavAgent>()) {
        agent->_avoidance = this;
    }
}

void AvoidanceController::OnDisable()
{
    // Clears the link only if it is this controller's own.
    if (auto* agent = GetComponent<NavAgent>(); agent != nullptr && agent->_avoidance == this) {
        agent->_avoidance = nullptr;
    }
}

void AvoidanceController::Fields(Engine::Serialize::FieldVisitor& visitor) { visitor("Radius", Radius); }

} // namespace Engine::Nav
