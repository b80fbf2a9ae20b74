#pragma once

namespace Orv::Ecs {

// Beside a DelayComponent: count unscaled time and keep counting while the game is paused.
struct IndependentTimeComponent {};

} // namespace Orv::Ecs
