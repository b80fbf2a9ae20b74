#pragma once

#include <glm/vec2.hpp>

namespace Orv::Hero {

// On the battle's input entity: the joystick vector written by the battle screen.
struct InputComponent {
    // Each axis in -1..1.
    glm::vec2 Input{0.0f};
};

} // namespace Orv::Hero
