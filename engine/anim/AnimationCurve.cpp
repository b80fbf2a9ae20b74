/*
 * Keeps keyframes in time order and blends between neighbours with cubic Hermite interpolation.
 * The constructor and AddKey maintain that order, and the binary searches in AddKey and Evaluate
 * depend on it. The factories shape their curves through the tangents of two keys.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace Engine::Anim {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys))
{
    // Stable, so keys with equal times keep the order they were given in.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; });
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value)
{
    return AnimationCurve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    // Using the slope for both tangents makes the cubic a straight line: (0, 0) to (2, 10) gives
    // 5. Equal times give 0 instead of a division by zero.
    const float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0.0f;
    return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    // Zero tangents flatten both ends: from 0 to 1, a quarter of the way yields 0.15625 instead of
    // 0.25.
    return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

void AnimationCurve::AddKey(const Keyframe& key)
{
    // Inserts after keys with the same time, matching the constructor's stable order.
    const auto at = std::upper_bound(_keys.begin(), _keys.end(), key.Time,
                                     [](float time, const Keyframe& k) { return time < k.Time; });
    _keys.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const
{
    if (_keys.empty()) {
        return 0.0f;
    }
    if (time <= _keys.front().Time) {
        return _keys.front().Value;
    }
    if (time >= _keys.back().Time) {
        return _keys.back().Value;
    }
    // The time lies strictly inside the key range here, so both this key and the one before it
    // exist.
    const auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.Time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.Time - a.Time;
    if (span <= 0.0f) {
        return b.Value;
    }
    const float t = (time - a.Time) / span;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    // Tangents are per unit of time while t runs from 0 to 1, hence the factor span. Halfway from
    // (0, 0) to (2, 10) with tangents 5: 0 + 1.25 + 5 - 1.25 = 5.
    return h00 * a.Value + h10 * span * a.OutTangent + h01 * b.Value + h11 * span * b.InTangent;
}

} // namespace Engine::Anim
