#pragma once

namespace Orv::Battle {

// The agent searches a new path in this frame.
struct ForceSearchPathRequest {};

} // namespace Orv::Battle
