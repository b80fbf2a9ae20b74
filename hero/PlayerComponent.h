#pragma once

namespace Orv::Hero {

// The hero entity.
struct PlayerComponent {};

} // namespace Orv::Hero
