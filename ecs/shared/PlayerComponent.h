#pragma once

namespace Orv::Ecs {

// The hero entity.
struct PlayerComponent {};

} // namespace Orv::Ecs
