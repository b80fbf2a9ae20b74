#pragma once

namespace Orv::Hero {

// Tag on the teleport button's entity (which also holds its ButtonViewComponent).
struct TeleportButtonComponent {};

} // namespace Orv::Hero
