#pragma once

namespace Orv::Ecs {

// One-frame event: this entity's cooldown has just ended.
struct ReloadedEvent {
    static constexpr bool IsEventData = true;
};

} // namespace Orv::Ecs
