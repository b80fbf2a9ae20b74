#pragma once

namespace Orv::Battle {

// Added at spawn beside the first attach request; the first behaviour's system sets its start state.
struct AiInitializedRequest {};

} // namespace Orv::Battle
