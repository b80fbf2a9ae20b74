#pragma once

namespace Orv::Core {

// Blocks battle-profile saves (the start of a wave, a won level).
struct BlockPlayerProfileSaveEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Core
