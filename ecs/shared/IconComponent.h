#pragma once

#include <string>

namespace Orv::Ecs {

// The address of the sprite that shows the entity on buttons.
struct IconComponent {
    std::string Icon;
};

} // namespace Orv::Ecs
