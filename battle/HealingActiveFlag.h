#pragma once

namespace Orv::Battle {

// On the Nexus while it heals (its aura is on).
struct HealingActiveFlag {};

} // namespace Orv::Battle
