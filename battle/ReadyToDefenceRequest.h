#pragma once

namespace Orv::Battle {

// A defender is back at its post, or left its defence to fight; the outpost ends its return buffs.
struct ReadyToDefenceRequest {};

} // namespace Orv::Battle
