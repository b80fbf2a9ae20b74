#pragma once

namespace Orv::Battle {

// Kind marker of an ordinary enemy type.
struct CommonEnemyComponent {};

} // namespace Orv::Battle
