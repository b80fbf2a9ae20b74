#pragma once

#include "engine/async/Task.h"

#include <string_view>

namespace Engine::Async {

namespace Detail {
void ReportForgottenTask(const TaskStateBase& state);
}

// Lets a task run on its own. An error it ends with is written to the error log; a cancellation is not.
template <typename T>
void FireAndForget(const Task<T>& task)
{
    if (task.IsValid()) {
        task.SharedState()->AddCallback(&Detail::ReportForgottenTask);
    }
}

} // namespace Engine::Async
