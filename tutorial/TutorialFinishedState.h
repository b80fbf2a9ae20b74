#pragma once

namespace Orv::Tutorial {

// An entity holding it means the tutorial's steps are done.
struct TutorialFinishedState {};

} // namespace Orv::Tutorial
