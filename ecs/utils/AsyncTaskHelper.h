#pragma once

#include "engine/async/Task.h"

#include <functional>

namespace Orv::Ecs {

// Waits that poll a condition once per frame.
class AsyncTaskHelper {
public:
    // Completes once the condition holds; tested at once, then once per frame.
    static Engine::Async::Task<void> WaitUntil(std::function<bool()> condition);
    // Runs the action once, in the first frame in which the condition holds.
    static Engine::Async::Task<void> ExecuteWhen(std::function<bool()> whenCondition,
                                                 std::function<void()> executeAction);
};

} // namespace Orv::Ecs
