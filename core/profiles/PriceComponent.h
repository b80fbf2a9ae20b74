#pragma once

#include "core/config/Price.h"

namespace Orv::Core {

// What an entity's next level or unlock costs.
struct PriceComponent {
    Orv::Core::Price Price;
};

} // namespace Orv::Core
