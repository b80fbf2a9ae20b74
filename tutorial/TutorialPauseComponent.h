#pragma once

namespace Orv::Tutorial {

// While any entity holds it the tutorial loop does not advance (completions wait too).
struct TutorialPauseComponent {};

} // namespace Orv::Tutorial
