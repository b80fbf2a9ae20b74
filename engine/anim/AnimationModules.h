#pragma once

namespace Engine::Core {
class FrameLoop;
}

namespace Engine::Anim {

// Hooks the animation and effect updates into the frame: animators, then feedback players and timelines
// in the Animators phase; particle systems in the Particles phase.
void InstallAnimationModules(Engine::Core::FrameLoop& loop);

} // namespace Engine::Anim
