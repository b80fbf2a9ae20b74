#pragma once

// The magnet's pull is configured as a curve over world distance from the hero (keys from 0 to the
// magnet's range, in units), while the engine's force field reads its curve at distance / range (0 at the
// centre, 1 at the edge). ToForceFieldCurve turns the first into the second: key times divided by the
// range, the straight segments kept straight (Hermite tangents equal to each segment's slope), so that
// field.Evaluate(d / range) == configured.Evaluate(d) for every distance d.

#include "core/config/ConfigTypes.h"
#include "engine/anim/AnimationCurve.h"

namespace Orv::Battle {

// A range of 0 or less has no distances to map: the result is a constant curve at the first key's value
// (empty for an empty curve).
[[nodiscard]] Engine::Anim::AnimationCurve ToForceFieldCurve(const Orv::Core::Curve& overDistance, float range);

} // namespace Orv::Battle
