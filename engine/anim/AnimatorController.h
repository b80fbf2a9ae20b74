#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/BlendTree.h"

#include <cstdint>
#include <memory>
#include <set>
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

// One clip of a blend state, placed on the plane of the state's two blend parameters.
struct BlendMotion {
    int Clip = -1;  // index into the controller's clips
    BlendPoint Position;
};

struct AnimatorState {
    std::string Name;
    int Clip = -1;  // index into the controller's clips, -1: an empty state
    float Speed = 1.0f;
    // A blend state plays its motions together, weighted by where the two float parameters put it on
    // their plane (BlendWeights2D); its clip events come from the heaviest motion. Empty: a plain state.
    std::string BlendX;
    std::string BlendY;
    std::vector<BlendMotion> Motions;
    bool IsBlend() const { return !Motions.empty(); }
};

class AnimatorController;

// A parameter's id from its name (Animator::StringToHash). FNV-1a: stable across runs and builds, so ids
// can be kept in tables.
[[nodiscard]] constexpr int ParameterId(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

// A controller's names resolved to indices once, so that an animator's frame compares numbers. Each name
// resolves to its first match by name (states, parameters in conditions) or by id (the parameters a blend
// state reads), as a lookup by name each frame did; an animator only ever enters the first state of a name.
struct ControllerTables {
    struct Condition {
        int Parameter = -1;  // -1: names no parameter, never holds
        ParameterType Type = ParameterType::Float;
        ConditionMode Mode = ConditionMode::If;
        float Threshold = 0.0f;
    };
    struct Transition {
        int To = -1;  // the first state of that name, -1 when there is none
        bool HasExitTime = false;
        float ExitTime = 1.0f;
        bool ResetsTriggers = false;  // one of its conditions reads a trigger
        std::uint32_t FirstCondition = 0;
        std::uint32_t ConditionCount = 0;
    };
    struct Range {
        std::uint32_t First = 0;
        std::uint32_t Count = 0;
    };

    std::vector<int> ParameterIds;  // Animator::StringToHash of each parameter's name
    std::vector<ParameterType> ParameterTypes;
    std::vector<Condition> Conditions;
    // Transitions from any state first, then each state's own, each run in the controller's order.
    std::vector<Transition> Transitions;
    Range FromAnyState;
    std::vector<Range> FromState;  // by state: those whose From names it
    // By state: one of the transitions that may leave it (its own or from any state) has an exit time.
    std::vector<char> TimeDependent;
    std::vector<int> BlendX;  // by state: the parameter its blend reads (-1: none, reads as 0)
    std::vector<int> BlendY;
    std::vector<std::vector<BlendPoint>> BlendPoints;  // by state: its motions' positions

    static ControllerTables Build(const AnimatorController& controller);
};

// The controller asset: parameters, clips, states and transitions. Read from JSON:
// {"Parameters": [{"Name": "Moving", "Type": "Bool"}], "Clips": [{"Name": "Run", "Length": 0.8, "Loop": true,
//  "Events": [{"Time": 0.2, "Function": "Step", "String": "left"}]}], "States": [{"Name": "Run", "Clip": "Run"}],
//  "DefaultState": "Idle", "Transitions": [{"From": "Idle", "To": "Run", "Conditions": [{"Parameter": "Moving",
//  "Mode": "If"}]}]}
// A blend state: {"Name": "Move", "Blend": {"X": "Speed_X", "Y": "Speed_Z", "Motions": [{"Clip": "RunForward",
//  "X": 0, "Y": 1}, ...]}}; its two parameters must be floats.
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

    // The lookup tables animators play from, built on first use (FromJson builds them). An animator keeps
    // the tables it was bound with: a controller edited by hand is compiled again (Compile()) and its
    // animators rebound (Animator::Rebind or SetController). Main thread only.
    [[nodiscard]] const std::shared_ptr<const ControllerTables>& Tables() const
    {
        if (!_tables) {
            Compile();
        }
        return _tables;
    }
    void Compile() const;

    // Throws std::runtime_error naming `origin` and what is wrong.
    static std::shared_ptr<AnimatorController> FromJson(std::string_view text, const std::string& origin);

    // True the first time an event of this name found no receiver on any animator playing this controller:
    // every spawned enemy shares its kind's controller, so a clip event only systems read (their hits are
    // timed from the clip's data) is reported once, not once per enemy. Main thread only.
    [[nodiscard]] bool FirstUnreceived(std::string_view function) const
    {
        // Looked up first: an emplace would make (and drop) a node for every repeat.
        if (_unreceived.find(function) != _unreceived.end()) {
            return false;
        }
        return _unreceived.emplace(function).second;
    }

private:
    mutable std::set<std::string, std::less<>> _unreceived;
    mutable std::shared_ptr<const ControllerTables> _tables;
};

} // namespace Engine::Anim
