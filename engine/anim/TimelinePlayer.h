#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"

#include <functional>
#include <vector>

namespace Engine::Core {
class FrameLoop;
}

namespace Engine::Anim {

enum class TimelineState { Stopped, Playing, Paused };
enum class TimelineWrap { None, Hold, Loop };

// A timeline that plays for its duration: objects switched on between their clips' start and end, and
// signals called as the play head passes them. At the end it stops (None), stays on its last frame (Hold)
// or starts over (Loop).
class TimelinePlayer : public Scene::Component {
public:
    struct Activation {
        Scene::WeakRef<Scene::GameObject> Target;
        float Start = 0.0f;
        float End = 0.0f;
    };
    struct Signal {
        float Time = 0.0f;
        std::function<void()> Callback;
    };

    float Duration = 1.0f;
    TimelineWrap Wrap = TimelineWrap::None;
    bool PlayOnAwake = false;
    bool UnscaledTime = false;
    std::vector<Activation> Activations;
    std::vector<Signal> Signals;
    std::function<void()> Played;
    std::function<void()> Stopped;

    void Play();
    void Pause();
    void Resume();
    void Stop();
    TimelineState State() const { return _state; }
    float Time() const { return _time; }
    void SetTime(float time);
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    void Advance(float deltaTime);
    static void Install(Engine::Core::FrameLoop& loop);
    static void UpdateAll();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<TimelinePlayer*> _players;
    static inline std::vector<Scene::WeakRef<TimelinePlayer>> _snapshot;

    TimelineState _state = TimelineState::Stopped;
    float _time = 0.0f;
    bool _fromStart = false;

    void Evaluate();
    void FireSignals(float from, float to, bool includeFrom);
};

} // namespace Engine::Anim
