#pragma once

#include <atomic>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Engine::Async {

namespace Detail {
class TimedWait;
}

// Resumes the main thread's coroutines. The application owns the one pump, installs it and runs it in
// FramePhase::AsyncPump. Each run resumes, in this order: the coroutines that yielded (NextFrame) in an
// earlier frame, in the order they suspended; the waits whose time has come or whose token was
// cancelled, in the order they began; then the work posted since the last run. A yield made in frame N,
// wherever in the frame, therefore resumes in the pump of frame N + 1. The queues are kept and reused, so
// a steady state allocates nothing here.
class MainThreadPump {
public:
    MainThreadPump() = default;
    // Coroutines still suspended here are destroyed: nothing could resume them any more.
    ~MainThreadPump();
    MainThreadPump(const MainThreadPump&) = delete;
    MainThreadPump& operator=(const MainThreadPump&) = delete;

    static MainThreadPump* Current() { return _current.load(std::memory_order_acquire); }
    // The installed pump; raises std::logic_error when there is none (no application runs).
    static MainThreadPump& Require();
    void Install();
    void Uninstall();

    // Thread-safe: runs the work on the main thread in the next pump. Errors it raises are logged.
    void Post(std::function<void()> work);
    void Pump();

    std::size_t PendingYields() const { return _yielded.size(); }
    std::size_t PendingWaits() const { return _waits.size(); }

    // For the awaitables.
    void QueueYield(std::coroutine_handle<> handle);
    void AddWait(Detail::TimedWait* wait);
    void RemoveWait(Detail::TimedWait* wait);

private:
    struct Yielded {
        std::coroutine_handle<> Handle;
        std::int64_t Frame;
    };

    static inline std::atomic<MainThreadPump*> _current{nullptr};

    std::vector<Yielded> _yielded;
    std::vector<Yielded> _resuming;
    std::vector<Detail::TimedWait*> _waits;
    std::vector<Detail::TimedWait*> _dueWaits;
    std::mutex _postMutex;
    std::vector<std::function<void()>> _posted;
    std::vector<std::function<void()>> _runningPosted;
};

} // namespace Engine::Async
