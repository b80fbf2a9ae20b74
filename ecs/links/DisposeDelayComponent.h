#pragma once

namespace Orv::Ecs {

// A dispose delay kept for later (spawned enemies carry it; outposts read it when they clear them).
struct DisposeDelayComponent {
    float Delay = 0.0f;
};

} // namespace Orv::Ecs
