#pragma once

namespace Orv::Tutorial {

// A tutorial step's component: while any entity holds one, the joystick does not turn the hero.
struct PlayerBlockInputComponent {};

} // namespace Orv::Tutorial
