#pragma once

namespace Engine::Physics {

// Registers the collider and body components with the type registry, so templates and scenes can hold
// them. Harmless to call again.
void RegisterPhysicsTypes();

} // namespace Engine::Physics
