#pragma once

namespace Orv::Battle {

// The enemy's AI is stopped (forced, dead, stunned or paused); the behaviour systems leave it alone.
struct AiDisabledFlag {};

} // namespace Orv::Battle
