#pragma once

namespace Orv::Core {

// On the level entity once the level is won.
struct LevelCompleteComponent {};

} // namespace Orv::Core
