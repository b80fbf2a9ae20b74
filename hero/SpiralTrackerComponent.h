#pragma once

namespace Orv::Hero {

// Marks a launched spiral tracker: it flies to its end point, then pulses damage on what stands around it
// until its lifetime runs out.
struct SpiralTrackerComponent {};

} // namespace Orv::Hero
