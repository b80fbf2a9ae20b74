#pragma once

#include "common/async/IAwaitable.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace Quorin::Common::Async::Barriers {

// A gate that asynchronous code can await. Awaiting polls the flag once per frame and passes at the
// first poll that finds it unlocked; everyone waiting passes at that poll. Lock and Unlock may come from
// any thread; there is no count. Waits hold the flag, not the barrier, so the barrier may go first.
class AsyncBarrier final : public IAwaitable<> {
public:
    AsyncBarrier() = default;

    [[nodiscard]] bool IsLocked() const { return _isLocked->load(std::memory_order_acquire); }
    void Lock();
    void Unlock();

    Awaiters::AsyncAwaiter<> GetAwaiter() override;

private:
    std::shared_ptr<std::atomic<bool>> _isLocked = std::make_shared<std::atomic<bool>>(false);
    std::mutex _lock;
};

} // namespace Quorin::Common::Async::Barriers
