#pragma once

namespace Orv::Buildings {

// Marks a standing tower of this kind.
struct CrystalicTowerComponent {};

} // namespace Orv::Buildings
