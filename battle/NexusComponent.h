#pragma once

namespace Orv::Battle {

// Marker of the Nexus entity; its type name "NexusComponent" is the Nexus's saved building state id.
struct NexusComponent {};

} // namespace Orv::Battle
