#pragma once

namespace Orv::Combat {

// Registers the scene components of the buffs (effect endings, a view's own buff objects) the health bars and
// the projectiles with the type registry, so templates can name them. Idempotent.
void RegisterBuffTypes();

} // namespace Orv::Combat
