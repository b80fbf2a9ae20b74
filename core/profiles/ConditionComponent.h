#pragma once

#include "core/config/Condition.h"

#include <memory>
#include <vector>

namespace Orv::Core {

// The unlock or next-step conditions of the entity that carries it (spots, quests, portals, path sections,
// abilities).
struct ConditionComponent {
    std::vector<std::shared_ptr<Conditions::Condition>> Conditions;
};

} // namespace Orv::Core
