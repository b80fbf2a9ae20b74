#pragma once

#include <string>

namespace Orv::Core {

// Why a resource changes; sits on the entity an economy event is delivered to. Whoever uses the event
// removes it, so the entity goes with the event's clean-up.
struct ReasonComponent {
    std::string Value;
};

} // namespace Orv::Core
