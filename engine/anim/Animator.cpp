/*
 * Runs controller state machines frame by frame. UpdateAll walks the enabled animators and calls
 * Advance, which moves the state's time, fires the clip events the step covers and then looks for
 * one transition to take. Parameters live in _values in the controller's order, while the compiled
 * tables supply ids, types and flat transition lists by the same indexes. An event's receiver may
 * change the state, disable the animator or destroy it, so Advance checks for each before going
 * on. Rebind must have bound the tables before parameters can be found.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/MethodRegistry.h"
#include "engine/assets/AssetManager.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/serialize/NamedMethods.h"
#include "engine/serialize/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Engine::Anim {

namespace {

const std::vector<AnimationClip>& NoClips()
{
    // A static empty list, so that Clips can return a reference even without a controller.
    static const std::vector<AnimationClip> none;
    return none;
}

// The controllers animators loaded by address, while any animator holds one: the asset cache lets go of an
// asset with its last handle, which the animator gives back at once, so without this every spawned enemy
// would parse and keep its own copy of its kind's controller. Main thread only (Awake).
std::map<std::string, std::weak_ptr<const AnimatorController>, std::less<>>& SharedControllers()
{
    // Weak pointers leave ownership with the animators: an entry outlives its controller but then
    // locks to null, and Awake loads again and overwrites it.
    static std::map<std::string, std::weak_ptr<const AnimatorController>, std::less<>> controllers;
    return controllers;
}

} // namespace

void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    // The state index and values belong to the previous controller, so Rebind has to follow at
    // once.
    _controller = std::move(controller);
    Rebind();
}

// Clears all that refers to the old controller before binding the new one, so a null controller
// leaves an animator that has no state, finds no parameter and does not advance.
void Animator::Rebind()
{
    _tables.reset();
    _values.clear();
    _bools = 0;
    _settled = false;
    _state = -1;
    _time = 0.0f;
    if (!_controller) {
        return;
    }
    _tables = _controller->Tables();
    // Values are pushed in the controller's parameter order, which lets an index from Find serve
    // both the tables and _values.
    for (const AnimatorParameter& parameter : _controller->Parameters) {
        // A trigger starts unset whatever its default says; otherwise a rebind could take a
        // transition nobody asked for.
        _values.push_back(Value{parameter.DefaultFloat, parameter.DefaultInt,
                                parameter.Type == ParameterType::Trigger ? false : parameter.DefaultBool});
        // The value is already pushed, so its index is size minus one: a fourth parameter that
        // defaults to true sets bit 3, giving 0x8. Parameters from index 64 on have no bit and are
        // read from _values.
        if (_values.size() <= BoolBits && _values.back().Bool) {
            _bools |= std::uint64_t{1} << (_values.size() - 1);
        }
    }
    // With no default state the animator stays at state -1 and Advance returns at once until Play
    // enters one.
    if (!_controller->DefaultState.empty()) {
        Enter(_controller->FindState(_controller->DefaultState), 0.0f);
    }
}

// A linear search over the ids, returning the first match, or -1 for an unknown id or before a
// controller is bound.
int Animator::Find(int id) const
{
    if (!_tables) {
        return -1;
    }
    const std::vector<int>& ids = _tables->ParameterIds;
    const std::size_t count = std::min(ids.size(), _values.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (ids[i] == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The setters' lookup: a missing parameter and one of another type both give -1 and a warning, so
// a wrong call changes nothing. The action is just the verb for that message.
int Animator::FindTyped(int id, ParameterType type, const char* action) const
{
    const int index = Find(id);
    // An index of zero or more implies that _tables is set, since Find returns -1 without it.
    if (index < 0 || _tables->ParameterTypes[static_cast<std::size_t>(index)] != type) {
        Core::Log::Warning("Animator on '{}': no {} parameter with id {} to {}", GetGameObject().Name(),
                           type == ParameterType::Trigger ? "trigger"
                           : type == ParameterType::Bool  ? "bool"
                           : type == ParameterType::Int   ? "int"
                                                          : "float",
                           id, action);
        return -1;
    }
    return index;
}

void Animator::SetTrigger(int id)
{
    if (const int i = FindTyped(id, ParameterType::Trigger, "set"); i >= 0) {
        // The trigger stays set until ResetTrigger, a Rebind or a transition that has it among its
        // conditions clears it.
        WriteBool(static_cast<std::size_t>(i), true);
    }
}

void Animator::ResetTrigger(int id)
{
    if (const int i = FindTyped(id, ParameterType::Trigger, "reset"); i >= 0) {
        WriteBool(static_cast<std::size_t>(i), false);
    }
}

void Animator::SetBool(int id, bool value)
{
    if (const int i = FindTyped(id, ParameterType::Bool, "set"); i >= 0) {
        WriteBool(static_cast<std::size_t>(i), value);
    }
}

// The getters check no type and log nothing: an unknown id reads as false or zero, and a trigger's
// pending state can be read here too.
bool Animator::GetBool(int id) const
{
    const int i = Find(id);
    if (i < 0) {
        return false;
    }
    const auto index = static_cast<std::size_t>(i);
    // Below index 64 the packed copy answers; WriteBool keeps it equal to _values.
    return index < BoolBits ? ((_bools >> index) & 1u) != 0 : _values[index].Bool;
}

void Animator::SetInteger(int id, int value)
{
    if (const int i = FindTyped(id, ParameterType::Int, "set"); i >= 0) {
        Write(_values[static_cast<std::size_t>(i)].Int, value);
    }
}

int Animator::GetInteger(int id) const
{
    const int i = Find(id);
    return i >= 0 ? _values[static_cast<std::size_t>(i)].Int : 0;
}

void Animator::SetFloat(int id, float value)
{
    if (const int i = FindTyped(id, ParameterType::Float, "set"); i >= 0) {
        Write(_values[static_cast<std::size_t>(i)].Float, value);
    }
}

float Animator::GetFloat(int id) const
{
    const int i = Find(id);
    return i >= 0 ? _values[static_cast<std::size_t>(i)].Float : 0.0f;
}

// Enters the state directly, without looking at transitions or conditions. An unknown name leaves
// the current state running.
void Animator::Play(std::string_view state, float normalizedTime)
{
    if (!_controller) {
        return;
    }
    const int index = _controller->FindState(state);
    if (index < 0) {
        Core::Log::Warning("Animator on '{}': no state '{}' to play", GetGameObject().Name(), state);
        return;
    }
    const AnimationClip* clip = nullptr;
    // For a blend state loaded from JSON this is its first motion's clip, the same one Enter
    // divides by.
    const int clipIndex = _controller->States[static_cast<std::size_t>(index)].Clip;
    if (clipIndex >= 0) {
        clip = &_controller->Clips[static_cast<std::size_t>(clipIndex)];
    }
    // Enter takes seconds: 0.5 on a clip of 2 seconds enters at 1.0. A state without a clip starts
    // at 0.
    Enter(index, clip != nullptr ? normalizedTime * clip->Length : 0.0f);
}

std::string_view Animator::CurrentStateName() const
{
    if (!_controller || _state < 0) {
        return {};
    }
    return _controller->States[static_cast<std::size_t>(_state)].Name;
}

// Recomputes the weights on each call into the shared _blendWeights buffer, so a returned span
// shows the new weights, or is invalid if the buffer was resized, after a later call.
std::span<const float> Animator::BlendWeights() const
{
    if (!_controller || _state < 0) {
        return {};
    }
    const AnimatorState& state = _controller->States[static_cast<std::size_t>(_state)];
    if (!state.IsBlend()) {
        return {};
    }
    const auto index = static_cast<std::size_t>(_state);
    const auto value = [this](int parameter) {
        // A blend parameter that was not found has index -1 and counts as 0.
        return parameter >= 0 ? _values[static_cast<std::size_t>(parameter)].Float : 0.0f;
    };
    _blendWeights.resize(state.Motions.size());
    BlendWeights2D(_tables->BlendPoints[index], BlendPoint{value(_tables->BlendX[index]), value(_tables->BlendY[index])},
                   _blendWeights);
    return _blendWeights;
}

// Needs a current blend state with at least one motion. The comparison is strict, so on equal
// weights the earlier motion wins: 0.5 and 0.5 give the first.
int Animator::HeaviestMotionClip() const
{
    const AnimatorState& state = _controller->States[static_cast<std::size_t>(_state)];
    const std::span<const float> weights = BlendWeights();
    std::size_t heaviest = 0;
    for (std::size_t i = 1; i < weights.size(); ++i) {
        if (weights[i] > weights[heaviest]) {
            heaviest = i;
        }
    }
    return state.Motions[heaviest].Clip;
}

// For a blend state this also refreshes _blendWeights, which Advance reads afterwards. The pointer
// leads into the controller's own clip list.
const AnimationClip* Animator::CurrentClip() const
{
    if (!_controller || _state < 0) {
        return nullptr;
    }
    const AnimatorState& state = _controller->States[static_cast<std::size_t>(_state)];
    const int clip = state.IsBlend() ? HeaviestMotionClip() : state.Clip;
    return clip >= 0 ? &_controller->Clips[static_cast<std::size_t>(clip)] : nullptr;
}

// Not wrapped for looping clips: two and a half laps read 2.5, so an exit time of 0.9 stays passed
// after the first lap reaches it. A plain state without a clip reads 0.
float Animator::NormalizedTime() const
{
    if (_controller && _state >= 0 && _controller->States[static_cast<std::size_t>(_state)].IsBlend()) {
        return _phase;
    }
    const AnimationClip* clip = CurrentClip();
    return clip != nullptr ? _time / clip->Length : 0.0f;
}

const std::vector<AnimationClip>& Animator::Clips() const { return _controller ? _controller->Clips : NoClips(); }

void Animator::Enter(int state, float time)
{
    // The earlier verdict was about another state's transitions or an earlier time, so they must
    // be looked at again.
    _settled = false;
    _state = state;
    _time = time;
    _phase = 0.0f;
    if (state >= 0 && _controller->States[static_cast<std::size_t>(state)].IsBlend()) {
        const int clip = _controller->States[static_cast<std::size_t>(state)].Clip;
        // Play multiplied by this same length, so the phase comes back as the normalised time it
        // was given. Transitions enter at 0.
        _phase = time / _controller->Clips[static_cast<std::size_t>(clip)].Length;
    }
    // The events at the entry time itself fire with the first advance.
    _fromStateStart = true;
}

namespace {

// Calls the event's method on one component: a method registered for clip events, a method its type
// registered by name (taking the event's string, float or int as it declares), or a method of a
// named-method target.
bool CallEvent(Scene::Component& component, const AnimationEvent& event)
{
    // The first match wins, so one component handles an event once even if its method is known in
    // more than one way.
    if (MethodRegistry::Invoke(component, event)) {
        return true;
    }
    if (const auto* type = Serialize::TypeRegistry::TypeOf(component)) {
        if (const auto* method = type->FindMethod(event.FunctionName)) {
            // A method without a parameter gets the argument as constructed, with none of the
            // event's values in it.
            Serialize::CallArgument argument;
            switch (method->Kind) {
            case Serialize::ArgumentKind::None: break;
            case Serialize::ArgumentKind::String: argument = event.StringParameter; break;
            case Serialize::ArgumentKind::Float: argument = event.FloatParameter; break;
            case Serialize::ArgumentKind::Int: argument = event.IntParameter; break;
            }
            method->Call(component, argument);
            return true;
        }
    }
    if (auto* target = dynamic_cast<Engine::Serialize::INamedMethodTarget*>(&component)) {
        // The target's own result decides whether the event counts as received.
        return target->InvokeMethod(event.FunctionName);
    }
    return false;
}

} // namespace

// Offers the event to each active component of the object, not just the first that takes it, and
// warns only if none did.
void Animator::Deliver(const AnimationEvent& event)
{
    bool received = false;
    // By index: a method may add components to its own object.
    for (std::size_t i = 0; i < GetGameObject().Components().size(); ++i) {
        Scene::Component& component = *GetGameObject().Components()[i];
        if (component.IsActiveAndEnabled() && !component.IsDestroyPending()) {
            // The call stands before the || on purpose: the other way round, the first receiver
            // would keep later components from being called.
            received = CallEvent(component, event) || received;
        }
    }
    if (!received && _controller != nullptr && _controller->FirstUnreceived(event.FunctionName)) {
        Core::Log::Warning("Animation event '{}' on '{}' has no receiver", event.FunctionName, GetGameObject().Name());
    }
}

// Fires events in the span after from, up to and including to. A step from 0.2 to 0.5 fires an
// event at 0.5 but not one at 0.2, which belonged to the step before; includeFrom admits it at a
// state's or lap's start. The clip's events must be sorted by time for them to fire in order.
void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom, const Scene::WeakRef<Animator>& self)
{
    for (const AnimationEvent& event : clip.Events) {
        if ((event.Time > from || (includeFrom && event.Time == from)) && event.Time <= to) {
            Deliver(event);
            // Through the reference: a receiver that destroys the object at once may have freed it.
            if (!self || !IsActiveAndEnabled()) {
                return;
            }
        }
    }
}

// True when the exit time, if there is one, has been reached and each condition holds. Without
// conditions the exit time alone decides, and with neither it holds at once.
bool Animator::Holds(const ControllerTables::Transition& transition) const
{
    if (transition.HasExitTime && NormalizedTime() < transition.ExitTime) {
        return false;
    }
    const ControllerTables::Condition* conditions = _tables->Conditions.data() + transition.FirstCondition;
    for (std::uint32_t c = 0; c < transition.ConditionCount; ++c) {
        const ControllerTables::Condition& condition = conditions[c];
        if (condition.Parameter < 0) {
            return false;  // a hand-made controller's condition naming no parameter never holds
        }
        const Value& value = _values[static_cast<std::size_t>(condition.Parameter)];
        // Integers are compared as floats because thresholds are floats. If and IfNot ignore this
        // number and read the bool, which also holds triggers.
        const float number = condition.Type == ParameterType::Int ? static_cast<float>(value.Int) : value.Float;
        bool holds = false;
        switch (condition.Mode) {
        case ConditionMode::If: holds = value.Bool; break;
        case ConditionMode::IfNot: holds = !value.Bool; break;
        case ConditionMode::Greater: holds = number > condition.Threshold; break;
        case ConditionMode::Less: holds = number < condition.Threshold; break;
        case ConditionMode::Equals: holds = number == condition.Threshold; break;
        case ConditionMode::NotEquals: holds = number != condition.Threshold; break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

// Takes at most one transition per call, the first that holds, so the controller's order is its
// priority.
void Animator::TakeTransitions()
{
    const ControllerTables& tables = *_tables;
    const auto state = static_cast<std::size_t>(_state);
    const int current = _state;
    // Transitions from any state come first, then the current state's, in the controller's order.
    const auto take = [&](const ControllerTables::Transition& transition) {
        // Only the taken transition uses up its triggers; a trigger set for another one stays
        // pending.
        if (transition.ResetsTriggers) {
            const ControllerTables::Condition* conditions = tables.Conditions.data() + transition.FirstCondition;
            for (std::uint32_t c = 0; c < transition.ConditionCount; ++c) {
                if (conditions[c].Type == ParameterType::Trigger) {
                    // The parameter index is valid here because Holds has just refused any
                    // condition with a negative one.
                    WriteBool(static_cast<std::size_t>(conditions[c].Parameter), false);
                }
            }
        }
        Enter(transition.To, 0.0f);
    };
    const ControllerTables::Transition* transitions = tables.Transitions.data();
    for (std::uint32_t t = tables.FromAnyState.First; t < tables.FromAnyState.First + tables.FromAnyState.Count; ++t) {
        const ControllerTables::Transition& transition = transitions[t];
        // Without a condition to limit it, an any-state transition into the current state would
        // restart it over and over. With conditions it may re-enter, as when a trigger replays a
        // hit.
        if (transition.To == current && transition.ConditionCount == 0) {
            continue;
        }
        if (Holds(transition)) {
            take(transition);
            return;
        }
    }
    // Reached only if no any-state transition was taken.
    const ControllerTables::Range own = tables.FromState[state];
    for (std::uint32_t t = own.First; t < own.First + own.Count; ++t) {
        if (Holds(transitions[t])) {
            take(transitions[t]);
            return;
        }
    }
    // Nothing holds, and nothing will until a parameter or the state changes, unless one of these
    // transitions waits for an exit time.
    _settled = tables.TimeDependent[state] == 0;
}

void Animator::Advance(float deltaTime)
{
    if (!_controller || _state < 0) {
        return;
    }
    // The animator's speed and the state's multiply: a frame of 0.02 at speeds 2 and 0.5 steps
    // 0.02.
    const float step = deltaTime * Speed * _controller->States[static_cast<std::size_t>(_state)].Speed;
    // A frozen or backward step also skips the transitions, so triggers set meanwhile wait until
    // time moves again.
    if (step <= 0.0f) {
        return;
    }
    // Kept to notice when an event's receiver moves the animator to another state; the rest of
    // this step then no longer applies.
    const int state = _state;
    // Must come before the weighted length below, since for a blend state this call fills
    // _blendWeights.
    const AnimationClip* clip = CurrentClip();
    // Only an event's receiver can destroy the animator: without events there is nothing to watch.
    Scene::WeakRef<Animator> self;
    if (clip != nullptr && !clip->Events.empty()) {
        self.Reset(this);
    }
    // An unset reference means there were no events and so counts as alive; one that was set but
    // now gives null means the animator is gone.
    const auto alive = [&self] { return !self.IsSet() || self.Get() != nullptr; };
    const bool blend = _controller->States[static_cast<std::size_t>(_state)].IsBlend();
    float clipStep = step;
    if (blend) {
        // The motions share one normalised time, which runs at the pace of their weighted length; the
        // heaviest motion's events fire, timed in its own clip.
        float weightedLength = 0.0f;
        const AnimatorState& current = _controller->States[static_cast<std::size_t>(_state)];
        for (std::size_t i = 0; i < current.Motions.size(); ++i) {
            weightedLength += _blendWeights[i] * _controller->Clips[static_cast<std::size_t>(current.Motions[i].Clip)].Length;
        }
        _time = _phase * clip->Length;
        // Example: motions of 1 and 2 seconds at equal weight have a weighted length of 1.5. A
        // step of 0.3 becomes 0.3 * 1 / 1.5 = 0.2 in the first motion's clip, moving the phase by
        // 0.2. The lower bound avoids a division by zero.
        clipStep = step * clip->Length / std::max(weightedLength, 1e-6f);
    }
    const float from = _time;
    const bool includeFrom = _fromStateStart;
    // Cleared before events fire: a receiver's Play sets it again through Enter, and clearing it
    // later would lose that.
    _fromStateStart = false;
    // Time also moves before the events, so the entry time set by a receiver's Play is not added
    // to.
    _time += clipStep;
    if (clip != nullptr && !clip->Events.empty()) {
        if (clip->Loop) {
            // Walk each lap the step covers, so that a long step still calls every event of every lap.
            double lapStart = std::floor(from / clip->Length) * static_cast<double>(clip->Length);
            float localFrom = static_cast<float>(from - lapStart);
            bool include = includeFrom;
            // Example with a 1 second clip going from 0.8 to 2.3: the passes cover 0.8 to 1.0,
            // then 0 to 1.0, then 0 to 0.3, where the step ends. The limit bounds the work of one
            // huge step to 1000 laps.
            for (int lap = 0; lap < 1000; ++lap) {
                const float localTo = static_cast<float>(std::min(static_cast<double>(_time) - lapStart,
                                                                  static_cast<double>(clip->Length)));
                FireEvents(*clip, localFrom, localTo, include, self);
                if (!alive() || _state != state || static_cast<double>(_time) - lapStart <= clip->Length) {
                    break;
                }
                lapStart += clip->Length;
                localFrom = 0.0f;
                // Laps entered within the step include their start, so an event at time 0 fires
                // for them.
                include = true;
            }
        } else {
            // Time runs on past the end of a clip that does not loop, but events stop at its
            // length: a 1 second clip at 1.2 fires up to 1.0, and the next step finds from beyond
            // to and fires nothing.
            const float to = std::min(_time, clip->Length);
            if (to > from || includeFrom) {
                FireEvents(*clip, from, to, includeFrom, self);
            }
        }
    }
    // If a receiver moved to another state, Enter has set that state's phase and it must stand.
    if (blend && alive() && _state == state) {
        _phase = _time / clip->Length;
    }
    // alive comes first, because the members after it may be read only while the animator exists.
    if (alive() && !_settled && _state == state && IsActiveAndEnabled()) {
        TakeTransitions();
    }
}

void Animator::Install(Engine::Core::FrameLoop& loop) { loop.Add(Engine::Core::FramePhase::Animators, [] { UpdateAll(); }); }

void Animator::UpdateAll()
{
    // A copy, reused from frame to frame: updates may enable or disable others. An animator destroyed during
    // the walk stays readable until the scene frees it (IsAlive), and one freed is taken out by its destructor.
    _walk.assign(_animators.begin(), _animators.end());
    _walking = true;
    // Animators enabled during the walk are not in the copy and get their first advance in a later
    // one.
    const std::size_t count = _walk.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The walk is bound by memory: the animators, their life tokens and objects lie all over the heap.
        // Ask for them ahead: an animator eight steps on, and what it points to four steps on.
        if (i + 8 < count && _walk[i + 8] != nullptr) {
            __builtin_prefetch(_walk[i + 8]);
        }
        if (const Animator* next = i + 4 < count ? _walk[i + 4] : nullptr; next != nullptr) {
            __builtin_prefetch(next->LifeToken().get());
            __builtin_prefetch(&next->GetGameObject());
        }
        // Checked at its turn, since an earlier animator's events may have disabled or destroyed
        // this one after the copy was made.
        if (Animator* a = _walk[i]; a != nullptr && a->IsAlive() && a->IsActiveAndEnabled()) {
            a->Advance(a->UnscaledTime ? Core::Time::UnscaledDeltaTime() : Core::Time::DeltaTime());
        }
    }
    _walking = false;
}

Animator::~Animator()
{
    if (_walking) {
        // Replaced by null rather than erased: UpdateAll walks by index with a count taken
        // beforehand, and erasing would shift the entries under it.
        std::replace(_walk.begin(), _walk.end(), this, static_cast<Animator*>(nullptr));
    }
}

// Finds a controller in three steps: one set beforehand wins, then one shared by another animator,
// then a load by address.
void Animator::Awake()
{
    if (!_controller && !ControllerAddress.Empty()) {
        if (const auto it = SharedControllers().find(ControllerAddress.Address); it != SharedControllers().end()) {
            _controller = it->second.lock();
        }
    }
    if (!_controller && !ControllerAddress.Empty()) {
        auto handle = Assets::AssetManager::LoadAsync<AnimatorController>(ControllerAddress.Address);
        // Blocks until the load is done, so the state machine is ready when Awake returns. A
        // failure is logged and leaves the animator without a controller.
        handle.WaitForCompletion();
        if (handle.Succeeded()) {
            _controller = handle.Shared();
            SharedControllers()[ControllerAddress.Address] = _controller;
        } else {
            Core::Log::Error("Animator on '{}': {}", GetGameObject().Name(), handle.Error());
        }
        // The animator keeps the controller it shares; the cache lets go of it with the last user.
        handle.Release();
    }
    // An animator bound earlier through SetController keeps the state and parameters it has been
    // given since.
    if (_controller && (_state < 0 || !_tables)) {
        Rebind();
    }
}

void Animator::OnEnable()
{
    // A second entry would advance the animator twice in a frame.
    if (std::find(_animators.begin(), _animators.end(), this) == _animators.end()) {
        _animators.push_back(this);
    }
}

// Leaves state, time and parameters alone, so enabling it again resumes where it stopped. An entry
// in a running walk stays, and UpdateAll skips it there.
void Animator::OnDisable() { std::erase(_animators, this); }

void Animator::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Controller", ControllerAddress);
    visitor("Speed", Speed);
    visitor("UnscaledTime", UnscaledTime);
}

} // namespace Engine::Anim
