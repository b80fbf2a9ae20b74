/*
 * Runs the life cycle the tween types share: settings, delay, start, loop arithmetic, completion
 * and kill. Each frame Advance uses up the delay and passes the new position to Goto, which starts
 * the tween if needed, folds the position into one loop, calls the subclass's Render and then the
 * callbacks. A finished tween ends through Kill, except one in a sequence, which stays active.
 * Goto and Kill call shared_from_this, so a tween must be owned by a shared_ptr.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>

namespace Engine::Tween {

Tween::Tween(float duration) : _duration(duration > 0.0f ? duration : 0.0f) {}

Tween& Tween::SetEase(Ease ease)
{
    _ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds)
{
    if (!_started) {
        _delay = seconds > 0.0f ? seconds : 0.0f;
        _delayLeft = _delay;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type)
{
    // Leaves _loops at -1 for endless or at 1 and above, so 0 plays once.
    _loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    _loopType = type;
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime)
{
    _unscaled = unscaledTime;
    return *this;
}

Tween& Tween::SetTarget(const void* target)
{
    _target = target;
    return *this;
}

Tween& Tween::SetLink(std::function<bool()> alive)
{
    _alive = std::move(alive);
    return *this;
}

Tween& Tween::OnStart(Callback callback)
{
    _onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(Callback callback)
{
    _onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(Callback callback)
{
    _onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(Callback callback)
{
    _onKill = std::move(callback);
    return *this;
}

// The ease, _manager and _held are not touched here; TweenManager::Readd settles them afterwards.
void Tween::Rewind(float duration)
{
    _duration = duration > 0.0f ? duration : 0.0f;
    _delay = 0.0f;
    _delayLeft = 0.0f;
    _position = 0.0f;
    _loops = 1;
    _loopType = LoopType::Restart;
    _unscaled = false;
    _active = true;
    _paused = false;
    _started = false;
    _complete = false;
    _onStart = nullptr;
    _onUpdate = nullptr;
    _onComplete = nullptr;
    _onKill = nullptr;
}

float Tween::TotalDuration() const
{
    return _loops < 0 ? std::numeric_limits<float>::infinity() : _duration * static_cast<float>(_loops);
}

int Tween::CompletedLoops() const
{
    // Avoids a division by zero by answering from the completion flag. Otherwise position 5 with
    // duration 2 gives 2 loops.
    if (_duration <= 0.0f) {
        return _complete ? _loops : 0;
    }
    return static_cast<int>(std::floor(_position / _duration));
}

void Tween::EnsureStarted()
{
    if (_started) {
        return;
    }
    // Set before the calls below, so a Goto made inside OnStart does not begin again. Begin runs
    // first, so the start value is read before OnStart can change it.
    _started = true;
    _delayLeft = 0.0f;
    Begin();
    if (_onStart) {
        _onStart();
    }
}

void Tween::Kill(bool complete)
{
    if (!_active) {
        return;
    }
    if (complete && !_complete) {
        const float end = _loops < 0 ? _duration * static_cast<float>(CompletedLoops() + 1) : TotalDuration();
        Goto(end);
        // A tween outside a sequence that finished in Goto was killed there; returning keeps
        // OnKill from running twice.
        if (!_active) {
            return;
        }
        // Goto never finishes an endless tween, so its completion is recorded and reported here.
        if (!_complete) {
            _complete = true;
            if (_onComplete) {
                _onComplete();
            }
        }
    }
    _active = false;
    // Callbacks may hold the last reference to this tween.
    const auto keep = shared_from_this();
    if (_onKill) {
        _onKill();
    }
}

void Tween::Advance(float deltaTime)
{
    if (!_active || _paused) {
        return;
    }
    if (_alive && !_alive()) {
        Kill(false);
        return;
    }
    if (!_started) {
        // Time beyond the delay is played in the same frame: with 0.2 s left and a 0.3 s frame,
        // _delayLeft becomes -0.1 and the tween starts 0.1 s in.
        _delayLeft -= deltaTime;
        if (_delayLeft > 0.0f) {
            return;
        }
        deltaTime = -_delayLeft;
        EnsureStarted();
        if (!_active) {
            return;
        }
    }
    Goto(_position + deltaTime);
}

void Tween::Goto(float position)
{
    if (!_active || _complete) {
        return;
    }
    EnsureStarted();
    const auto keep = shared_from_this();
    const float total = TotalDuration();
    _position = position < 0.0f ? 0.0f : position;
    const bool finished = _position >= total;
    if (finished) {
        _position = total;
    }
    float loopTime = 0.0f;
    bool backwards = false;
    if (_duration > 0.0f) {
        int loop = static_cast<int>(std::floor(_position / _duration));
        loopTime = _position - static_cast<float>(loop) * _duration;
        // The very end belongs to the last loop, not to the start of another. Three loops of 2 s
        // end at 6, which gives loop 3 at time 0; this turns it into loop 2 at time 2.
        if (finished && loop > 0 && loopTime <= 0.0f) {
            --loop;
            loopTime = _duration;
        }
        // Odd loops run back: with duration 2, position 2.5 is 0.5 s into loop 1 and renders at
        // 1.5.
        backwards = _loopType == LoopType::Yoyo && (loop % 2) == 1;
    }
    Render(backwards ? _duration - loopTime : loopTime);
    if (_onUpdate) {
        _onUpdate();
    }
    // OnUpdate may have killed the tween, which then must not complete.
    if (finished && _active) {
        _complete = true;
        if (_onComplete) {
            _onComplete();
        }
        if (!_inSequence) {
            Kill(false);
        }
    }
}

} // namespace Engine::Tween
