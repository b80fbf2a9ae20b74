#pragma once

namespace Orv::Battle {

// Set on every enemy while the game is paused.
struct AiStoppedByPause {};

} // namespace Orv::Battle
