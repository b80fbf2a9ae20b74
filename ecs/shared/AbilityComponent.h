#pragma once

namespace Orv::Ecs {

// Every ability entity.
struct AbilityComponent {};

} // namespace Orv::Ecs
