#pragma once

namespace Orv::Combat {

// Registers the combat components and enums that view templates name. Harmless to call again.
void RegisterCombatTypes();

} // namespace Orv::Combat
