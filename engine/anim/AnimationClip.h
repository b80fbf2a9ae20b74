#pragma once

#include <string>
#include <vector>

namespace Engine::Anim {

// A timed call in a clip: the method named FunctionName on the components of the animator's object,
// given the parameter its signature takes (string, float or int; none for a method without one).
struct AnimationEvent {
    float Time = 0.0f;
    std::string FunctionName;
    std::string StringParameter;
    float FloatParameter = 0.0f;
    int IntParameter = 0;
};

struct AnimationClip {
    std::string Name;
    float Length = 1.0f;
    bool Loop = false;
    std::vector<AnimationEvent> Events;  // in time order
};

} // namespace Engine::Anim
