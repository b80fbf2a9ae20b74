#pragma once

namespace Orv::Core {

// Present while a tutorial that blocks the main game flow runs.
struct TutorialStateComponent {};

} // namespace Orv::Core
