#pragma once

namespace Orv::Combat {

// Present while the last aim check passed; towers fire on it in the next frame.
struct AngleRestrictionPassed {};

} // namespace Orv::Combat
