#pragma once

namespace Orv::Ecs {

// An enemy that still runs its behaviour; disposal waits until the behaviour is gone. The battle's
// behaviour systems own what it means.
struct AiBehaviourComponent {
    int Behaviour = 0;
};

} // namespace Orv::Ecs
