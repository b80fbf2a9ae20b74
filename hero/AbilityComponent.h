#pragma once

namespace Orv::Hero {

// Every ability entity.
struct AbilityComponent {};

} // namespace Orv::Hero
