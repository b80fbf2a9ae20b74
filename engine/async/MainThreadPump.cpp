/*
 * Keeps queues of yields, timed waits and posted work, and works through them in that order on
 * each Pump. Entries to run are moved to a second vector first, so resumed code can add to the
 * live queue without disturbing the loop over it. Only the posted queue has a lock; yields and
 * waits must be touched on the pumping thread alone.
 */
#include "engine/async/MainThreadPump.h"

#include "engine/async/Awaitables.h"
#include "engine/async/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <stdexcept>

namespace Engine::Async {

using Engine::Core::Log;
using Engine::Core::Time;

MainThreadPump::~MainThreadPump()
{
    Uninstall();
    // Take the queues first: destroying a frame runs its awaiters' destructors, which call back in here.
    auto yielded = std::move(_yielded);
    auto waits = std::move(_waits);
    _yielded.clear();
    _waits.clear();
    for (auto& entry : yielded) {
        entry.Handle.destroy();
    }
    for (auto* wait : waits) {
        // Cleared before the frame is destroyed, so that ~TimedWait does not call RemoveWait on
        // this pump.
        wait->_queued = false;
        wait->_handle.destroy();
    }
}

MainThreadPump& MainThreadPump::Require()
{
    auto* pump = Current();
    if (pump == nullptr) {
        throw std::logic_error("MainThreadPump: no pump is installed (create the Application first)");
    }
    return *pump;
}

void MainThreadPump::Install() { _current.store(this, std::memory_order_release); }

void MainThreadPump::Uninstall()
{
    // The exchange clears the slot only if it still holds this pump; another one installed since
    // then stays.
    MainThreadPump* self = this;
    _current.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void MainThreadPump::Post(std::function<void()> work)
{
    std::lock_guard lock(_postMutex);
    _posted.push_back(std::move(work));
}

// The frame stamp lets Pump tell this frame's yields from earlier ones.
void MainThreadPump::QueueYield(std::coroutine_handle<> handle) { _yielded.push_back(Yielded{handle, Time::FrameCount()}); }

void MainThreadPump::AddWait(Detail::TimedWait* wait) { _waits.push_back(wait); }

void MainThreadPump::RemoveWait(Detail::TimedWait* wait)
{
    const auto found = std::find(_waits.begin(), _waits.end(), wait);
    if (found != _waits.end()) {
        _waits.erase(found);
    }
    wait->_queued = false;
}

void MainThreadPump::Pump()
{
    const std::int64_t frame = Time::FrameCount();

    // Yields of earlier frames, in suspension order; this frame's stay queued ahead of the ones the
    // resumed coroutines make now.
    std::swap(_yielded, _resuming);
    std::size_t kept = 0;
    for (const auto& entry : _resuming) {
        // When frame 8 is pumped, an entry stamped 7 is kept for resuming and one stamped 8 goes
        // back to the queue. Compacting in place works because kept never passes the entry being
        // read.
        if (entry.Frame < frame) {
            _resuming[kept++] = entry;
        } else {
            _yielded.push_back(entry);
        }
    }
    _resuming.resize(kept);
    for (const auto& entry : _resuming) {
        entry.Handle.resume();
    }
    _resuming.clear();

    // Waits that are due or cancelled, in the order they began.
    const auto wallNow = WallClock::UtcNow();
    const double gameNow = Time::TimeSinceStart();
    std::size_t waiting = 0;
    for (auto* wait : _waits) {
        if (wait->IsDue(frame, wallNow, gameNow)) {
            // From here the pump no longer lists the wait, so its destructor, which may run during
            // the resume below, has nothing to remove.
            wait->_queued = false;
            _dueWaits.push_back(wait);
        } else {
            _waits[waiting++] = wait;
        }
    }
    _waits.resize(waiting);
    for (auto* wait : _dueWaits) {
        wait->_handle.resume();
    }
    _dueWaits.clear();

    // Work posted since the last run.
    {
        // The lock covers only the swap, so running work may call Post itself; what it posts runs
        // in the next pump.
        std::lock_guard lock(_postMutex);
        std::swap(_posted, _runningPosted);
    }
    for (auto& work : _runningPosted) {
        // Caught per item, so one failure does not keep the remaining work from running.
        try {
            work();
        } catch (...) {
            Log::Error("Posted main-thread work failed: {}", ExceptionText(std::current_exception()));
        }
    }
    _runningPosted.clear();
}

} // namespace Engine::Async
