#pragma once

namespace Orv::Combat {

// On the victim of a control-locking buff; target search skips it as an origin.
struct ControlLockComponent {};

} // namespace Orv::Combat
