#pragma once

#include "engine/ecs/PackedEntity.h"

namespace Orv::Tutorial {

// One carrier entity per finished sub-step, naming the sub-step's entity (only its id is read).
struct StepCompletedState {
    Engine::Ecs::PackedEntity Entity;
};

} // namespace Orv::Tutorial
