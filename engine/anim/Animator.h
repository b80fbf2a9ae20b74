#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"
#include "engine/serialize/AssetAddress.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Core {
class FrameLoop;
}

namespace Engine::Anim {

// Plays a controller's state machine on its object: parameters set by name or id, the current state's
// clip advancing by the frame time times Speed (0 freezes it), transitions taken when their conditions
// hold, and the clip's events delivered, in time order, to the components of the object that have a
// method of the event's function name (registered with their type, or answered as a named-method target).
class Animator : public Scene::Component {
public:
    float Speed = 1.0f;
    bool UnscaledTime = false;
    // The controller asset a template names; loaded when the animator wakes without a controller.
    Serialize::AssetAddress ControllerAddress;

    static int StringToHash(std::string_view name) { return ParameterId(name); }

    const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // Back to the default state with every parameter at its default.
    void Rebind();

    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value);
    [[nodiscard]] bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    [[nodiscard]] bool GetBool(int id) const;
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int id, int value);
    [[nodiscard]] int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    [[nodiscard]] int GetInteger(int id) const;
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int id, float value);
    [[nodiscard]] float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    [[nodiscard]] float GetFloat(int id) const;
    [[nodiscard]] bool HasParameter(int id) const { return Find(id) >= 0; }

    // Enters a state now, at a normalised time.
    void Play(std::string_view state, float normalizedTime = 0.0f);
    std::string_view CurrentStateName() const;
    [[nodiscard]] bool IsInState(std::string_view state) const { return CurrentStateName() == state; }
    float StateTime() const { return _time; }
    float NormalizedTime() const;
    const AnimationClip* CurrentClip() const;
    // The weights of the current blend state's motions, in the controller's order (empty for a plain
    // state), from the blend parameters as they are now.
    std::span<const float> BlendWeights() const;
    // The controller's clips with their names, lengths and events.
    const std::vector<AnimationClip>& Clips() const;
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    ~Animator() override;

    void Advance(float deltaTime);
    static void Install(Engine::Core::FrameLoop& loop);
    static void UpdateAll();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        float Float = 0.0f;
        int Int = 0;
        bool Bool = false;
    };

    static inline std::vector<Animator*> _animators;
    // UpdateAll's copy of _animators, walked while updates enable or disable others; an animator freed
    // during the walk takes itself out of it.
    static inline std::vector<Animator*> _walk;
    static inline bool _walking = false;

    std::shared_ptr<const AnimatorController> _controller;
    std::shared_ptr<const ControllerTables> _tables;  // the controller's, as bound by Rebind
    std::vector<Value> _values;
    // The first parameters' bools again, beside the tables: GetBool, read by systems every frame for every
    // enemy, then finds its answer without reaching for the values' own block. Written with them (WriteBool).
    static constexpr std::size_t BoolBits = 64;
    std::uint64_t _bools = 0;
    int _state = -1;
    float _time = 0.0f;
    float _phase = 0.0f;  // a blend state's normalised time, which its motions share
    bool _fromStateStart = false;
    // The last look at the transitions found none to take, and no parameter, state or time they read has
    // changed since: the next look would find none either.
    bool _settled = false;
    mutable std::vector<float> _blendWeights;

    // Every parameter write: a value written unchanged leaves the transitions as they were.
    template <typename T>
    void Write(T& slot, T value)
    {
        _settled = _settled && slot == value;
        slot = value;
    }
    void WriteBool(std::size_t index, bool value)
    {
        Write(_values[index].Bool, value);
        if (index < BoolBits) {
            const std::uint64_t bit = std::uint64_t{1} << index;
            _bools = value ? (_bools | bit) : (_bools & ~bit);
        }
    }
    [[nodiscard]] int Find(int id) const;
    [[nodiscard]] int FindTyped(int id, ParameterType type, const char* action) const;
    void Enter(int state, float time);
    // The heaviest motion of the current blend state (its clip index), with the weights refreshed.
    int HeaviestMotionClip() const;
    void FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom, const Scene::WeakRef<Animator>& self);
    void Deliver(const AnimationEvent& event);
    bool Holds(const ControllerTables::Transition& transition) const;
    void TakeTransitions();
};

} // namespace Engine::Anim
