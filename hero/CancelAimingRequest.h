#pragma once

namespace Orv::Hero {

// On an entity of its own: stop all aiming. Removing it deletes the request entity.
struct CancelAimingRequest {};

} // namespace Orv::Hero
