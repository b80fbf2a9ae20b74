#pragma once

namespace Orv::Battle {

// On the level entity while the level is being lost.
struct LoseStateComponent {};

} // namespace Orv::Battle
