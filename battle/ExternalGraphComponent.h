#pragma once

#include "engine/nav/GraphMask.h"

namespace Orv::Battle {

// On a wave enemy: the graphs of its route's road sections.
struct ExternalGraphComponent {
    Engine::Nav::GraphMask GraphMask;
};

} // namespace Orv::Battle
