#pragma once

#include "battle/IBehaviourComponent.h"
#include <memory>

namespace Orv::Battle {

// On an AI enemy: run this behaviour next.
struct AiBehaviourAttachRequest {
    std::shared_ptr<const IBehaviourComponent> BehaviourComponent;
};

} // namespace Orv::Battle
