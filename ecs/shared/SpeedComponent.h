#pragma once

namespace Orv::Ecs {

// Movement speed in units per second.
struct SpeedComponent {
    float Speed = 0.0f;
};

} // namespace Orv::Ecs
