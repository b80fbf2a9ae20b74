#pragma once

namespace Orv::Ecs {

// An ability of the hero (not of a tower or an enemy).
struct PlayerAbilityFlag {};

} // namespace Orv::Ecs
