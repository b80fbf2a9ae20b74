/*
 * Parks coroutines on the main-thread pump and decides when a timed wait may end. await_suspend
 * fixes the due time and gives the pump this object's address; the pump polls IsDue and resumes
 * the handle, and await_resume returns or throws. Cancelling only sets an atomic flag, so the
 * cancelling thread does not resume the coroutine itself.
 */
#include "engine/async/Awaitables.h"

#include "engine/async/Exceptions.h"
#include "engine/async/MainThreadPump.h"
#include "engine/core/Time.h"

namespace Engine::Async {

using Engine::Core::Time;

void NextFrame::await_suspend(std::coroutine_handle<> handle) const { MainThreadPump::Require().QueueYield(handle); }

namespace Detail {

TimedWait::TimedWait(ClockKind clock, double seconds, CancellationToken token)
    : _clock(clock), _seconds(seconds), _token(std::move(token))
{
}

TimedWait::~TimedWait()
{
    // Comes first because it waits out a callback on another thread that is still writing to
    // _canceled.
    _registration.Unregister();
    if (_queued && _pump != nullptr) {
        _pump->RemoveWait(this);
    }
}

bool TimedWait::await_ready() noexcept
{
    if (_token.IsCancellationRequested()) {
        _canceled.store(true, std::memory_order_relaxed);
        return true;
    }
    // Written as a negation so that NaN does not suspend either.
    return !(_seconds > 0.0);
}

void TimedWait::await_suspend(std::coroutine_handle<> handle)
{
    _pump = &MainThreadPump::Require();
    _frame = Time::FrameCount();
    if (_clock == ClockKind::Wall) {
        _wallDue = WallClock::UtcNow() + WallClock::FromSeconds(_seconds);
    } else {
        _gameDue = Time::TimeSinceStart() + _seconds;
    }
    _handle = handle;
    _pump->AddWait(this);
    _queued = true;
    if (_token.CanBeCanceled()) {
        // May run at once, or later on whichever thread cancels; the pump reads the flag.
        _registration = _token.Register([this] { _canceled.store(true, std::memory_order_release); });
    }
}

void TimedWait::await_resume() const
{
    if (_canceled.load(std::memory_order_acquire)) {
        throw TaskCanceledException("A task was canceled.", _token);
    }
}

bool TimedWait::IsDue(std::int64_t frame, WallClock::TimePoint wallNow, double gameNow) const
{
    if (_canceled.load(std::memory_order_acquire)) {
        return true;
    }
    // A wait begun in frame 10 is due in frame 11 at the earliest, however short it is.
    if (_frame >= frame) {
        return false;
    }
    // The tolerance absorbs rounding: with a due time of 2.0, a game clock at 1.9999999995 already
    // counts.
    return _clock == ClockKind::Wall ? wallNow >= _wallDue : gameNow + 1e-9 >= _gameDue;
}

} // namespace Detail

} // namespace Engine::Async
