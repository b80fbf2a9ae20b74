#pragma once

namespace Orv::Ecs {

// The entity dies once this runs below zero.
struct LifetimeComponent {
    float TimeLeft = 0.0f;
};

} // namespace Orv::Ecs
