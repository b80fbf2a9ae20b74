/*
 * Implements one-time disposal guarded by a mutex, plus a shared instance that does nothing.
 */
#include "common/Disposable.h"

#include <exception>

namespace Quorin::Common {

const std::shared_ptr<IDisposable>& Disposable::Empty()
{
    static const std::shared_ptr<IDisposable> empty = std::make_shared<EmptyDisposable>();
    return empty;
}

// OnDispose runs with the lock held, and the mutex is not recursive, so an override must not call
// Dispose or IsDisposed on its own object.
void Disposable::Dispose()
{
    std::exception_ptr error;
    {
        std::lock_guard lock(_lock);
        if (_disposed) {
            return;
        }
        try {
            OnDispose();
        } catch (...) {
            // Kept until the flag is set and the lock released, then rethrown.
            error = std::current_exception();
        }
        _disposed = true;
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

bool Disposable::IsDisposed() const
{
    std::lock_guard lock(_lock);
    return _disposed;
}

} // namespace Quorin::Common
