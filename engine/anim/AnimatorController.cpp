/*
 * Reads an animator controller from JSON and compiles it into the flat tables Animator runs on.
 * FromJson fills parameters, clips, states and transitions in that order, because later sections
 * name items of earlier ones and are checked against them. Bad input ends in an exception that
 * carries the origin text. Compile then has Build resolve names to indexes and group the
 * transitions by source state. Those indexes follow the controller's own lists, so changing the
 * lists calls for compiling again.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace Engine::Anim {

namespace {

// Returns the first match, so among duplicate names the later ones cannot be reached by name; -1
// means not found.
template <typename T>
int IndexByName(const std::vector<T>& items, std::string_view name)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].Name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Being noreturn lets ParseType and ParseMode end on it without a return value. It throws a
// runtime_error, which FromJson's handlers for JSON exceptions let through, so a message is not
// wrapped twice.
[[noreturn]] void Fail(const std::string& origin, const std::string& what)
{
    throw std::runtime_error("[Animator controller] " + origin + ": " + what);
}

// Matches exact, case-sensitive text; anything else fails the load instead of falling back to a
// type.
ParameterType ParseType(const std::string& text, const std::string& origin)
{
    if (text == "Float") {
        return ParameterType::Float;
    }
    if (text == "Int") {
        return ParameterType::Int;
    }
    if (text == "Bool") {
        return ParameterType::Bool;
    }
    if (text == "Trigger") {
        return ParameterType::Trigger;
    }
    Fail(origin, "unknown parameter type '" + text + "'");
}

ConditionMode ParseMode(const std::string& text, const std::string& origin)
{
    static const std::pair<const char*, ConditionMode> modes[] = {
        {"If", ConditionMode::If},         {"IfNot", ConditionMode::IfNot},   {"Greater", ConditionMode::Greater},
        {"Less", ConditionMode::Less},     {"Equals", ConditionMode::Equals}, {"NotEquals", ConditionMode::NotEquals},
    };
    for (const auto& [name, mode] : modes) {
        if (text == name) {
            return mode;
        }
    }
    Fail(origin, "unknown condition mode '" + text + "'");
}

} // namespace

// Turns names into indexes once, so that the per-frame checks compare numbers only. Works on
// hand-made controllers too: an unknown parameter name becomes -1, which Animator treats as a
// condition that does not hold.
ControllerTables ControllerTables::Build(const AnimatorController& controller)
{
    ControllerTables tables;
    for (const AnimatorParameter& parameter : controller.Parameters) {
        tables.ParameterIds.push_back(ParameterId(parameter.Name));
        tables.ParameterTypes.push_back(parameter.Type);
    }
    // Looks up by hashed id in the list just filled, so the parameters have to be added first.
    const auto byId = [&](const std::string& name) {
        const auto it = std::find(tables.ParameterIds.begin(), tables.ParameterIds.end(), ParameterId(name));
        return it == tables.ParameterIds.end() ? -1 : static_cast<int>(it - tables.ParameterIds.begin());
    };
    const std::size_t states = controller.States.size();
    tables.FromState.resize(states);
    // -1 marks a state without a blend parameter; each per-state list has one entry per state, so
    // a state index fits them all.
    tables.BlendX.assign(states, -1);
    tables.BlendY.assign(states, -1);
    tables.BlendPoints.resize(states);
    for (std::size_t s = 0; s < states; ++s) {
        const AnimatorState& state = controller.States[s];
        if (state.IsBlend()) {
            tables.BlendX[s] = byId(state.BlendX);
            tables.BlendY[s] = byId(state.BlendY);
            for (const BlendMotion& motion : state.Motions) {
                tables.BlendPoints[s].push_back(motion.Position);
            }
        }
    }
    // Appends one transition and its conditions to the shared arrays. Callers have to add
    // transitions of one source in a row, since a range is just a start and a count.
    const auto add = [&](const AnimatorTransition& transition) {
        Transition compiled;
        compiled.To = controller.FindState(transition.To);
        compiled.HasExitTime = transition.HasExitTime;
        compiled.ExitTime = transition.ExitTime;
        // Taken before the conditions are appended, so it points at the first of them.
        compiled.FirstCondition = static_cast<std::uint32_t>(tables.Conditions.size());
        compiled.ConditionCount = static_cast<std::uint32_t>(transition.Conditions.size());
        for (const TransitionCondition& condition : transition.Conditions) {
            Condition c;
            c.Parameter = controller.FindParameter(condition.Parameter);
            c.Mode = condition.Mode;
            c.Threshold = condition.Threshold;
            if (c.Parameter >= 0) {
                // The type is copied into the condition so that checking it needs no lookup in the
                // parameters.
                c.Type = controller.Parameters[static_cast<std::size_t>(c.Parameter)].Type;
                // One trigger among the conditions is enough; transitions without any skip the
                // reset loop when taken.
                compiled.ResetsTriggers = compiled.ResetsTriggers || c.Type == ParameterType::Trigger;
            }
            tables.Conditions.push_back(c);
        }
        tables.Transitions.push_back(compiled);
    };
    // Any-state transitions, those with an empty From, go in first and so occupy the start of the
    // array.
    for (const AnimatorTransition& transition : controller.Transitions) {
        if (transition.From.empty()) {
            add(transition);
        }
    }
    tables.FromAnyState.Count = static_cast<std::uint32_t>(tables.Transitions.size());
    // Example: with two any-state transitions, three from state 0 and one from state 1, state 0
    // gets First 2 and Count 3, and state 1 gets First 5 and Count 1. Within a state the
    // controller's order is kept, which Animator uses as priority.
    for (std::size_t s = 0; s < states; ++s) {
        tables.FromState[s].First = static_cast<std::uint32_t>(tables.Transitions.size());
        for (const AnimatorTransition& transition : controller.Transitions) {
            if (!transition.From.empty() && transition.From == controller.States[s].Name) {
                add(transition);
            }
        }
        tables.FromState[s].Count = static_cast<std::uint32_t>(tables.Transitions.size()) - tables.FromState[s].First;
    }
    const auto timed = [&](Range range) {
        for (std::uint32_t t = range.First; t < range.First + range.Count; ++t) {
            if (tables.Transitions[t].HasExitTime) {
                return true;
            }
        }
        return false;
    };
    tables.TimeDependent.resize(states);
    for (std::size_t s = 0; s < states; ++s) {
        // An exit time on an any-state transition marks each state, since that transition is
        // looked at from all of them. Animator keeps checking marked states every advance instead
        // of settling.
        tables.TimeDependent[s] = timed(tables.FromAnyState) || timed(tables.FromState[s]) ? 1 : 0;
    }
    return tables;
}

// Builds a new table object instead of altering the old one, so an animator already bound keeps
// its tables until its next Rebind.
void AnimatorController::Compile() const { _tables = std::make_shared<const ControllerTables>(ControllerTables::Build(*this)); }

int AnimatorController::FindState(std::string_view name) const { return IndexByName(States, name); }
int AnimatorController::FindParameter(std::string_view name) const { return IndexByName(Parameters, name); }
int AnimatorController::FindClip(std::string_view name) const { return IndexByName(Clips, name); }

// Returns a compiled controller or throws; no partly filled one gets out. Optional fields take
// defaults, while a missing required key, a wrong type or an unknown name is an error.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text, const std::string& origin)
{
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        Fail(origin, std::string("not JSON: ") + e.what());
    }
    auto controller = std::make_shared<AnimatorController>();
    try {
        // An unnamed controller is called after its origin.
        controller->Name = json.value("Name", origin);
        for (const auto& p : json.value("Parameters", nlohmann::json::array())) {
            AnimatorParameter parameter;
            parameter.Name = p.at("Name").get<std::string>();
            parameter.Type = ParseType(p.value("Type", std::string("Float")), origin);
            // One number serves each type: a Default of 2.7 gives float 2.7, int 2 and bool true.
            parameter.DefaultFloat = p.value("Default", 0.0f);
            parameter.DefaultInt = static_cast<int>(parameter.DefaultFloat);
            parameter.DefaultBool = parameter.DefaultFloat != 0.0f;
            controller->Parameters.push_back(parameter);
        }
        for (const auto& c : json.value("Clips", nlohmann::json::array())) {
            AnimationClip clip;
            clip.Name = c.at("Name").get<std::string>();
            clip.Length = c.value("Length", 1.0f);
            clip.Loop = c.value("Loop", false);
            // Animator divides by clip lengths for normalised time and laps, so zero or less is
            // refused here.
            if (!(clip.Length > 0.0f)) {
                Fail(origin, "clip '" + clip.Name + "' has no length");
            }
            for (const auto& e : c.value("Events", nlohmann::json::array())) {
                AnimationEvent event;
                event.Time = e.value("Time", 0.0f);
                event.FunctionName = e.at("Function").get<std::string>();
                event.StringParameter = e.value("String", std::string());
                event.FloatParameter = e.value("Float", 0.0f);
                event.IntParameter = e.value("Int", 0);
                clip.Events.push_back(event);
            }
            // Animator fires events in list order, so they are sorted by time; the stable sort
            // keeps the file's order for events at the same time.
            std::stable_sort(clip.Events.begin(), clip.Events.end(),
                             [](const AnimationEvent& a, const AnimationEvent& b) { return a.Time < b.Time; });
            controller->Clips.push_back(clip);
        }
        for (const auto& s : json.value("States", nlohmann::json::array())) {
            AnimatorState state;
            state.Name = s.at("Name").get<std::string>();
            state.Speed = s.value("Speed", 1.0f);
            if (s.contains("Clip")) {
                const std::string clip = s.at("Clip").get<std::string>();
                state.Clip = controller->FindClip(clip);
                if (state.Clip < 0) {
                    Fail(origin, "state '" + state.Name + "' names no clip '" + clip + "'");
                }
            }
            if (s.contains("Blend")) {
                const auto& blend = s.at("Blend");
                state.BlendX = blend.at("X").get<std::string>();
                state.BlendY = blend.at("Y").get<std::string>();
                for (const std::string* parameter : {&state.BlendX, &state.BlendY}) {
                    const int index = controller->FindParameter(*parameter);
                    // Blending reads the parameter's float value, so an int or bool of that name
                    // will not do.
                    if (index < 0 || controller->Parameters[static_cast<std::size_t>(index)].Type != ParameterType::Float) {
                        Fail(origin, "blend state '" + state.Name + "' needs a float parameter '" + *parameter + "'");
                    }
                }
                for (const auto& m : blend.at("Motions")) {
                    BlendMotion motion;
                    const std::string clip = m.at("Clip").get<std::string>();
                    motion.Clip = controller->FindClip(clip);
                    if (motion.Clip < 0) {
                        Fail(origin, "blend state '" + state.Name + "' names no clip '" + clip + "'");
                    }
                    motion.Position = BlendPoint{m.value("X", 0.0f), m.value("Y", 0.0f)};
                    state.Motions.push_back(motion);
                }
                // Animator picks the heaviest motion starting from index 0 and relies on there
                // being one.
                if (state.Motions.empty()) {
                    Fail(origin, "blend state '" + state.Name + "' has no motions");
                }
                // The first motion's clip stands for the whole blend state when a normalised entry
                // time is turned into seconds and back.
                state.Clip = state.Motions.front().Clip;
            }
            controller->States.push_back(state);
        }
        for (const auto& t : json.value("Transitions", nlohmann::json::array())) {
            AnimatorTransition transition;
            transition.From = t.value("From", std::string());
            transition.To = t.at("To").get<std::string>();
            // An empty From is allowed and means any state; To has to name one.
            if (controller->FindState(transition.To) < 0 ||
                (!transition.From.empty() && controller->FindState(transition.From) < 0)) {
                Fail(origin, "a transition names a state that does not exist");
            }
            // The key's presence is what counts: an ExitTime of 0 still sets the flag and marks
            // the state as time dependent.
            if (t.contains("ExitTime")) {
                transition.HasExitTime = true;
                transition.ExitTime = t.at("ExitTime").get<float>();
            }
            for (const auto& c : t.value("Conditions", nlohmann::json::array())) {
                TransitionCondition condition;
                condition.Parameter = c.at("Parameter").get<std::string>();
                // Without a Mode the condition is If, which suits bools and triggers, and its
                // threshold is not used.
                condition.Mode = ParseMode(c.value("Mode", std::string("If")), origin);
                condition.Threshold = c.value("Threshold", 0.0f);
                if (controller->FindParameter(condition.Parameter) < 0) {
                    Fail(origin, "a condition names no parameter '" + condition.Parameter + "'");
                }
                transition.Conditions.push_back(condition);
            }
            controller->Transitions.push_back(transition);
        }
        // The first state listed is the default unless the file names another. A file without
        // states gets an empty name, and the animator then enters none.
        controller->DefaultState = json.value("DefaultState", controller->States.empty() ? std::string() : controller->States.front().Name);
        if (!controller->DefaultState.empty() && controller->FindState(controller->DefaultState) < 0) {
            Fail(origin, "no default state '" + controller->DefaultState + "'");
        }
    } catch (const nlohmann::json::exception& e) {
        // Missing keys and values of the wrong type arrive here as JSON exceptions and leave as
        // the same kind of error as the checks above, with the origin added.
        Fail(origin, e.what());
    }
    // Last, because the tables hold indexes and copies taken from the finished lists.
    controller->Compile();
    return controller;
}

} // namespace Engine::Anim
