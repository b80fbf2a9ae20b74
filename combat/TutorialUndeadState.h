#pragma once

namespace Orv::Combat {

// Damage still lowers the entity's health, to zero and below, but it never dies of it.
struct TutorialUndeadState {};

} // namespace Orv::Combat
