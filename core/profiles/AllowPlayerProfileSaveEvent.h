#pragma once

namespace Orv::Core {

// Lifts the battle-profile save block (the end of a wave).
struct AllowPlayerProfileSaveEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Core
