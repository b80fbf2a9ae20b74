#pragma once

namespace Orv::Battle {

// Kind marker of every enemy; combat's queries filter on it.
struct EnemyComponent {};

} // namespace Orv::Battle
