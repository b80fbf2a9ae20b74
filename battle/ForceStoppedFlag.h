#pragma once

namespace Orv::Battle {

// Enemy activity is force-stopped (on the level entity and every enemy); portals do not spawn meanwhile.
struct ForceStoppedFlag {};

} // namespace Orv::Battle
