#pragma once

namespace Orv::Tutorial {

// Present while a tutorial that blocks the main game flow runs.
struct TutorialStateComponent {};

} // namespace Orv::Tutorial
