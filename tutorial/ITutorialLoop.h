#pragma once

#include "tutorial/ITutorialStartWaiter.h"

namespace Engine::Ecs {
class SystemGroup;
}

namespace Orv::Tutorial {

// What the battle starter drives of the tutorial loop: the scene links (as a start waiter) and the binding
// to the battle world through its update group.
class ITutorialLoop : public ITutorialStartWaiter {
public:
    virtual void CustomInit(Engine::Ecs::SystemGroup& systems) = 0;
};

} // namespace Orv::Tutorial
