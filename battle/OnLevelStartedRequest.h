#pragma once

namespace Orv::Battle {

// A level started fresh; the analytics system deletes it and reports the start.
struct OnLevelStartedRequest {};

} // namespace Orv::Battle
