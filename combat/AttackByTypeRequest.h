#pragma once

namespace Orv::Combat {

// On a fighter: its attack system strikes now (and removes this when it acts on it).
struct AttackByTypeRequest {};

} // namespace Orv::Combat
