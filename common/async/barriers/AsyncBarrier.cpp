/*
 * Writes one shared flag, under a mutex, and hands out awaiters whose polling condition keeps its
 * own reference to that flag, not to the barrier itself.
 */
#include "common/async/barriers/AsyncBarrier.h"

namespace Quorin::Common::Async::Barriers {

void AsyncBarrier::Lock()
{
    std::lock_guard lock(_lock);
    _isLocked->store(true, std::memory_order_release);
}

void AsyncBarrier::Unlock()
{
    std::lock_guard lock(_lock);
    _isLocked->store(false, std::memory_order_release);
}

Awaiters::AsyncAwaiter<> AsyncBarrier::GetAwaiter()
{
    return Awaiters::AsyncAwaiter<>(Tasks::WaitWhile([flag = _isLocked] { return flag->load(std::memory_order_acquire); }));
}

} // namespace Quorin::Common::Async::Barriers
