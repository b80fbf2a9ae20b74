#pragma once

#include "engine/anim/AnimationClip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Anim {

enum class ParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string Name;
    ParameterType Type = ParameterType::Float;
    float DefaultFloat = 0.0f;
    int DefaultInt = 0;
    bool DefaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

struct TransitionCondition {
    std::string Parameter;
    ConditionMode Mode = ConditionMode::If;
    float Threshold = 0.0f;
};

// From a state (or from any state when From is empty) to another once every condition holds and, with
// an exit time, once the source state has played that far (normalised time).
struct AnimatorTransition {
    std::string From;
    std::string To;
    std::vector<TransitionCondition> Conditions;
    bool HasExitTime = false;
    float ExitTime = 1.0f;
};

struct AnimatorState {
    std::string Name;
    int Clip = -1;  // index into the controller's clips, -1: an empty state
    float Speed = 1.0f;
};

// The controller asset: parameters, clips, states and transitions. Read from JSON:
// {"Parameters": [{"Name": "Moving", "Type": "Bool"}], "Clips": [{"Name": "Run", "Length": 0.8, "Loop": true,
//  "Events": [{"Time": 0.2, "Function": "Step", "String": "left"}]}], "States": [{"Name": "Run", "Clip": "Run"}],
//  "DefaultState": "Idle", "Transitions": [{"From": "Idle", "To": "Run", "Conditions": [{"Parameter": "Moving",
//  "Mode": "If"}]}]}
class AnimatorController {
public:
    std::string Name;
    std::vector<AnimatorParameter> Parameters;
    std::vector<AnimationClip> Clips;
    std::vector<AnimatorState> States;
    std::vector<AnimatorTransition> Transitions;
    std::string DefaultState;

    [[nodiscard]] int FindState(std::string_view name) const;
    [[nodiscard]] int FindParameter(std::string_view name) const;
    [[nodiscard]] int FindClip(std::string_view name) const;

    // Throws std::runtime_error naming `origin` and what is wrong.
    static std::shared_ptr<AnimatorController> FromJson(std::string_view text, const std::string& origin);
};

} // namespace Engine::Anim
