#pragma once

namespace Orv::Battle {

// Kind marker of a boss enemy type.
struct BossEnemyComponent {};

} // namespace Orv::Battle
