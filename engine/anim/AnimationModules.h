#pragma once

namespace Engine::App {
class FrameLoop;
}

namespace Engine::Anim {

// Hooks the animation and effect updates into the frame: animators, then feedback players and timelines
// in the Animators phase; particle systems in the Particles phase.
void InstallAnimationModules(App::FrameLoop& loop);

} // namespace Engine::Anim
