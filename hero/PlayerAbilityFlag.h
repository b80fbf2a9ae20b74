#pragma once

namespace Orv::Hero {

// An ability of the hero (not of a tower or an enemy).
struct PlayerAbilityFlag {};

} // namespace Orv::Hero
