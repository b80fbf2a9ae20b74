#include "battle/MagnetCurve.h"

#include <vector>

namespace Orv::Battle {

Engine::Anim::AnimationCurve ToForceFieldCurve(const Orv::Core::Curve& overDistance, float range)
{
    const auto& keys = overDistance.Keys;
    if (keys.empty()) {
        return {};
    }
    if (range <= 0.0F) {
        return Engine::Anim::AnimationCurve::Constant(0.0F, 1.0F, keys.front().y);
    }
    std::vector<Engine::Anim::Keyframe> frames(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        frames[i].Time = keys[i].x / range;
        frames[i].Value = keys[i].y;
    }
    // Each segment's slope in field units, given to both of its ends: a Hermite segment whose end
    // tangents equal its chord's slope is that chord.
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const float span = frames[i].Time - frames[i - 1].Time;
        const float slope = span > 0.0F ? (frames[i].Value - frames[i - 1].Value) / span : 0.0F;
        frames[i - 1].OutTangent = slope;
        frames[i].InTangent = slope;
    }
    return Engine::Anim::AnimationCurve(std::move(frames));
}

} // namespace Orv::Battle
