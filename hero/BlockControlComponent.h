#pragma once

namespace Orv::Hero {

// On the hero while a tutorial step blocks the player's control.
struct BlockControlComponent {};

} // namespace Orv::Hero
