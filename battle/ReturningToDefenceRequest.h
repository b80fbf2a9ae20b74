#pragma once

namespace Orv::Battle {

// A defender has set off back to its post; the outpost answers with its return buffs.
struct ReturningToDefenceRequest {};

} // namespace Orv::Battle
