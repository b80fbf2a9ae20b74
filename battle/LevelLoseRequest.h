#pragma once

namespace Orv::Battle {

// A request entity that opens the lose popup once its DelayComponent is gone.
struct LevelLoseRequest {};

} // namespace Orv::Battle
