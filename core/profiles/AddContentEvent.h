#pragma once

#include "core/config/Content.h"

#include <memory>

namespace Orv::Core {

// Untargeted: grant this content to the battle profile (which then is saved).
struct AddContentEvent {
    static constexpr bool IsEventData = true;
    std::shared_ptr<Content> ContentToAdd;
};

} // namespace Orv::Core
