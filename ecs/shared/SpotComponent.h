#pragma once

namespace Orv::Ecs {

// A building spot of the level, named by its id.
struct SpotComponent {
    int Id = 0;
};

} // namespace Orv::Ecs
