/*
 * Polls a condition from a coroutine, once per frame, and can run an action as soon as it holds.
 */
#include "ecs/utils/AsyncTaskHelper.h"

#include "engine/async/Awaitables.h"

namespace Orv::Ecs {

// The condition is taken by value so that it lives in the coroutine across the waits; anything it
// captures by reference must outlive them.
Engine::Async::Task<void> AsyncTaskHelper::WaitUntil(std::function<bool()> condition)
{
    while (!condition()) {
        co_await Engine::Async::NextFrame();
    }
}

Engine::Async::Task<void> AsyncTaskHelper::ExecuteWhen(std::function<bool()> whenCondition,
                                                       std::function<void()> executeAction)
{
    co_await WaitUntil(std::move(whenCondition));
    executeAction();
}

} // namespace Orv::Ecs
