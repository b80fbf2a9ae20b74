#pragma once

namespace Orv::Hero {

// Registers the hero's scene components (aim markers and their provider, the guide arrow's parts, the shot
// and animation-event handlers) for scenes and templates.
void RegisterHeroTypes();

} // namespace Orv::Hero
