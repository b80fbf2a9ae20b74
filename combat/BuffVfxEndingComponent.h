#pragma once

namespace Orv::Combat {

// A buff effect with a delayed ending: seconds until its ending part is switched on, then until its
// normal part is switched off.
struct BuffVfxEndingComponent {
    float EnableDelay = 0.0f;
    float DisableDelay = 0.0f;
};

} // namespace Orv::Combat
