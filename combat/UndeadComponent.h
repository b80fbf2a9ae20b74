#pragma once

namespace Orv::Combat {

// The entity ignores all damage.
struct UndeadComponent {};

} // namespace Orv::Combat
