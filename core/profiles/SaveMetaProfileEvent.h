#pragma once

namespace Orv::Core {

// Asks for a save of the meta profile.
struct SaveMetaProfileEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Core
