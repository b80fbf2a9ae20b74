#pragma once

#include "core/config/Price.h"

namespace Orv::Core {

// Pays a price if it is affordable when it is handled; an unaffordable one is dropped silently.
struct PayEvent {
    static constexpr bool IsEventData = true;
    Price PriceToPay;
};

} // namespace Orv::Core
