#pragma once

namespace Orv::Battle {

// On the level entity once the level is won.
struct LevelCompleteComponent {};

} // namespace Orv::Battle
