#pragma once

#include <memory>

namespace Orv::Battle {
class IBehaviourComponent;
}

namespace Orv::Ecs {

// On every AI enemy: the behaviour it falls back to (its spawn request's value, shared and never changed:
// attaching copies it) and the behaviour running now (empty until the first attach). Disposal waits until
// the enemy no longer holds it. The battle's behaviour systems own what the values mean.
struct AiBehaviourComponent {
    std::shared_ptr<const Orv::Battle::IBehaviourComponent> DefaultBehaviourComponent;
    std::shared_ptr<const Orv::Battle::IBehaviourComponent> BehaviourComponent;
};

} // namespace Orv::Ecs
