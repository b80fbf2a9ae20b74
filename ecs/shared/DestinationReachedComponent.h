#pragma once

namespace Orv::Ecs {

// Marks a simple mover that has arrived; it is not moved while it holds this.
struct DestinationReachedComponent {};

} // namespace Orv::Ecs
