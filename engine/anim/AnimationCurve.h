#pragma once

#include <vector>

namespace Engine::Anim {

struct Keyframe {
    float Time = 0.0f;
    float Value = 0.0f;
    float InTangent = 0.0f;
    float OutTangent = 0.0f;

    template <typename V>
    void Fields(V& visitor)
    {
        visitor("Time", Time);
        visitor("Value", Value);
        visitor("InTangent", InTangent);
        visitor("OutTangent", OutTangent);
    }
};

// A float over time through Hermite keys; before the first key and after the last the end values hold.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // An empty curve answers 0.
    float Evaluate(float time) const;
    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return _keys; }
    std::size_t Length() const { return _keys.size(); }

    template <typename V>
    void Fields(V& visitor)
    {
        visitor("Keys", _keys);
    }

private:
    std::vector<Keyframe> _keys;
};

} // namespace Engine::Anim
