#pragma once

namespace Orv::Combat {

// An entity target filters may pick.
struct CanBeTargetComponent {};

} // namespace Orv::Combat
