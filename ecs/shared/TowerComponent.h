#pragma once

namespace Orv::Ecs {

// Marker of a standing tower; it keeps the spot's id and view, so spot lookups tell the two apart.
struct TowerComponent {};

} // namespace Orv::Ecs
