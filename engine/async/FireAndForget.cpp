/*
 * Writes an error line when the task state it is handed has faulted, and stays silent for any
 * other status.
 */
#include "engine/async/FireAndForget.h"

#include "engine/core/Log.h"

namespace Engine::Async::Detail {

void ReportForgottenTask(const TaskStateBase& state)
{
    if (state.Status() == TaskStatus::Faulted) {
        Engine::Core::Log::Error("Unhandled exception in a fire-and-forget task: {}", ExceptionText(state.Exception()));
    }
}

} // namespace Engine::Async::Detail
