#pragma once

namespace Orv::Combat {

// On the entity of an ApplyDamageEvent whose hit was critical; chooses the critical floating text. Removed
// from every entity at the very end of the update group.
struct CriticalDamageMarker {};

} // namespace Orv::Combat
