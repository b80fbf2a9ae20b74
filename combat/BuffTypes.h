#pragma once

namespace Orv::Combat {

// Registers the buffs' scene components (effect endings, a view's own buff objects) with the type
// registry, so templates can name them. Idempotent.
void RegisterBuffTypes();

} // namespace Orv::Combat
