#pragma once

namespace Orv::Ecs {

// Holds its entity back from every system whose filter excludes it; an entity holding only this is
// a timer that lives exactly while its time runs.
struct DelayComponent {
    float TimeLeft = 0.0f;
};

} // namespace Orv::Ecs
