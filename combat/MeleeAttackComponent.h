#pragma once

namespace Orv::Combat {

// Selects the melee attack system for a fighter.
struct MeleeAttackComponent {};

} // namespace Orv::Combat
