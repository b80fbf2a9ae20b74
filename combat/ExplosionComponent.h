#pragma once

namespace Orv::Combat {

// Marks a bomb explosion entity.
struct ExplosionComponent {};

} // namespace Orv::Combat
