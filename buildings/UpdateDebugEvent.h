#pragma once

namespace Orv::Buildings {

// Event tag on every entity holding DebugAreaComponent, sent when the attack-range debug switch changes:
// the debug system then shows or hides and sizes the entity's range ring.
struct UpdateDebugEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Buildings
