/*
 * Sends each kept log line to one process-wide sink, or to stderr while none is installed. The
 * minimum level is held twice: beside the sink under the mutex, and in an atomic that IsEnabled
 * reads without locking. SetMinimumLevel updates both while it holds the mutex. LogCapture swaps
 * in its own sink and the Debug level and later puts the old ones back, so nested captures must
 * end in reverse order.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Engine::Core {

namespace {

struct LogState {
    std::mutex mutex;
    Log::Sink sink;
    LogLevel minimum = LogLevel::Info;
};

LogState& State()
{
    // Built on first use, so logging from another file's static initialisation still finds a ready
    // mutex.
    static LogState state;
    return state;
}

// Read without the lock by the level test that comes before any formatting.
std::atomic<int> minimumLevel{static_cast<int>(LogLevel::Info)};

} // namespace

bool Log::IsEnabled(LogLevel level)
{
    return static_cast<int>(level) >= minimumLevel.load(std::memory_order_relaxed);
}

std::string_view ToString(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view message)
{
    auto& state = State();
    // Copy the sink under the lock and call it outside, so a sink may log or swap sinks itself.
    Sink sink;
    {
        std::lock_guard lock(state.mutex);
        // The level is tested again because the plain string overloads call Write without asking
        // IsEnabled.
        if (level < state.minimum) {
            return;
        }
        sink = state.sink;
    }
    if (sink) {
        sink(LogEntry{level, std::string(message)});
        return;
    }
    // A string_view need not end in a zero byte, so both texts are printed with explicit lengths.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(ToString(level).size()), ToString(level).data(),
                 static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink sink)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // After the swap the parameter holds the replaced sink, which is empty if lines were going to
    // stderr.
    std::swap(state.sink, sink);
    return sink;
}

void Log::SetMinimumLevel(LogLevel level)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.minimum = level;
    minimumLevel.store(static_cast<int>(level), std::memory_order_relaxed);
}

LogLevel Log::MinimumLevel()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.minimum;
}

LogCapture::LogCapture() : _previousMinimum(Log::MinimumLevel())
{
    // The lambda keeps this object's address, so the object must stay in place until its
    // destructor removes the sink.
    _previous = Log::SetSink([this](const LogEntry& entry) { _entries.push_back(entry); });
    Log::SetMinimumLevel(LogLevel::Debug);
}

LogCapture::~LogCapture()
{
    Log::SetMinimumLevel(_previousMinimum);
    Log::SetSink(std::move(_previous));
}

bool LogCapture::Contains(std::string_view text) const
{
    for (const auto& entry : _entries) {
        if (entry.Message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const
{
    for (const auto& entry : _entries) {
        if (entry.Level == level && entry.Message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::size_t LogCapture::Count(LogLevel level) const
{
    std::size_t count = 0;
    for (const auto& entry : _entries) {
        count += entry.Level == level ? 1 : 0;
    }
    return count;
}

} // namespace Engine::Core
