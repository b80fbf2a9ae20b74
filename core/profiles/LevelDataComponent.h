#pragma once

namespace Orv::Battle {

// Marks the level entity, which carries the level's progress.
struct LevelDataComponent {};

} // namespace Orv::Battle
