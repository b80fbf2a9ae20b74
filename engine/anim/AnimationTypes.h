#pragma once

namespace Engine::Anim {

// Registers the animation and effect components, their enums and the animator-controller loader
// (".json" files) with the type registry and the asset loaders. Harmless to call again.
void RegisterAnimationTypes();

} // namespace Engine::Anim
