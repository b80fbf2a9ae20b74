#pragma once

namespace Orv::Ecs {

// A running cooldown: its full length and what is left of it.
struct ReloadingComponent {
    float TotalTime = 0.0f;
    float TimeRemains = 0.0f;
};

} // namespace Orv::Ecs
