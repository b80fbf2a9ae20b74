#pragma once

#include "engine/tween/Ease.h"

#include <functional>
#include <memory>

namespace Engine::Tween {

class TweenManager;

enum class LoopType { Restart, Yoyo };

// One running animation. It waits out its delay, starts (taking its start value then), advances by the
// scaled or the unscaled frame time, and completes, after which it is killed. Kill(false) leaves the
// animated value where it stands; Kill(true) first jumps to the end and completes.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;

    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // Loops: 1 plays once, -1 repeats for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // True: advances by unscaled time, so a paused game (time scale 0) does not stop it.
    Tween& SetUpdate(bool unscaledTime);
    Tween& SetTarget(const void* target);
    // Killed (not completed) as soon as `alive` answers false: a tween dies with the object it animates.
    Tween& SetLink(std::function<bool()> alive);
    Tween& OnStart(Callback callback);
    Tween& OnUpdate(Callback callback);
    Tween& OnComplete(Callback callback);
    Tween& OnKill(Callback callback);

    [[nodiscard]] Ease GetEase() const { return _ease; }
    float Delay() const { return _delay; }
    float Duration() const { return _duration; }
    // Duration over every loop (infinite for endless loops), without the delay.
    float TotalDuration() const;
    const void* Target() const { return _target; }
    [[nodiscard]] bool IsUnscaled() const { return _unscaled; }
    [[nodiscard]] bool IsActive() const { return _active; }
    [[nodiscard]] bool IsPlaying() const { return _active && !_paused; }
    [[nodiscard]] bool IsStarted() const { return _started; }
    [[nodiscard]] bool IsComplete() const { return _complete; }
    // False once the object it is linked to (SetLink) is gone; always true without a link.
    [[nodiscard]] bool IsLinkAlive() const { return !_alive || _alive(); }
    // Seconds played since the start (the delay not counted).
    float Elapsed() const { return _position; }
    int CompletedLoops() const;

    void Pause() { _paused = true; }
    void Play() { _paused = false; }
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    // Advances by a frame (the delay first). Sequences move their children with Goto instead.
    void Advance(float deltaTime);
    // Puts the tween at `position` seconds after its start, starting it first when needed.
    void Goto(float position);

    bool InSequence() const { return _inSequence; }

protected:
    explicit Tween(float duration);

    // Takes the start values; called once, when the delay is over.
    virtual void Begin() {}
    // Shows the state `loopTime` seconds into the current loop (0..Duration()).
    virtual void Render(float loopTime) = 0;

    Ease _ease = Ease::OutQuad;

    // Back to a just-made tween of `duration` seconds, to be played again by TweenManager::Replay: its
    // target and link stay, every other setting (delay, loops, time mode, callbacks) and the play state go
    // back to a new tween's.
    void Rewind(float duration);

private:
    friend class Sequence;
    friend class TweenManager;

    float _duration;
    float _delay = 0.0f;
    float _delayLeft = 0.0f;
    float _position = 0.0f;
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    bool _unscaled = false;
    bool _active = true;
    bool _paused = false;
    bool _started = false;
    bool _complete = false;
    bool _inSequence = false;
    const void* _target = nullptr;
    std::function<bool()> _alive;
    Callback _onStart;
    Callback _onUpdate;
    Callback _onComplete;
    Callback _onKill;
    // The manager whose lists hold the tween (null once it was swept out of them, or that manager went).
    TweenManager* _manager = nullptr;
    // Replayed while its manager was updating: waits for the next update, as a tween made then would.
    bool _held = false;

    void EnsureStarted();
};

} // namespace Engine::Tween
