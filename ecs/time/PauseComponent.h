#pragma once

namespace Orv::Ecs {

// The pause flag: the game is paused while an entity holds it.
struct PauseComponent {};

} // namespace Orv::Ecs
