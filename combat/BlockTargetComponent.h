#pragma once

namespace Orv::Combat {

// The origin's target is held: searches neither give nor take it.
struct BlockTargetComponent {};

} // namespace Orv::Combat
