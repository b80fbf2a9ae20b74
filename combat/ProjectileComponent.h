#pragma once

namespace Orv::Combat {

// Marks a projectile entity.
struct ProjectileComponent {};

} // namespace Orv::Combat
