#pragma once

namespace Orv::Battle {

// Registers the battle's scene components (the starter, its late caller, the scene links, the camera
// marker) and the tutorial's scene objects for scenes and templates.
void RegisterBattleTypes();

} // namespace Orv::Battle
