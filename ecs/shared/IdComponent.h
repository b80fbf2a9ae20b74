#pragma once

#include <string>

namespace Orv::Ecs {

// The configuration id of what the entity stands for (an ability, the hero's basic attack).
struct IdComponent {
    std::string Id;
};

} // namespace Orv::Ecs
