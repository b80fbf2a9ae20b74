#pragma once

#include "common/async/awaiters/AsyncAwaiter.h"

namespace Quorin::Common::Async {

// Something that hands out an awaiter; `co_await` works on it directly.
template <typename T = void>
class IAwaitable {
public:
    virtual ~IAwaitable() = default;
    virtual Awaiters::AsyncAwaiter<T> GetAwaiter() = 0;
    Awaiters::AsyncAwaiter<T> operator co_await() { return GetAwaiter(); }
};

} // namespace Quorin::Common::Async
