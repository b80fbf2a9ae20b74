#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine::Core {

// Debug lines are for whoever follows a flow step by step (`orv --verbose`); info lines are what a player or
// a maintainer acts on.
enum class LogLevel { Debug, Info, Warning, Error };

std::string_view ToString(LogLevel level);

struct LogEntry {
    LogLevel Level = LogLevel::Info;
    std::string Message;
};

// The engine's log. Lines go to stderr unless a sink is installed; LogCapture installs one for a test.
class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }

    template <typename... Args>
    static void Debug(fmt::format_string<Args...> format, Args&&... args)
    {
        Write(LogLevel::Debug, fmt::format(format, std::forward<Args>(args)...));
    }
    // The text is formatted only when the level is on.
    template <typename... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args)
    {
        if (IsEnabled(LogLevel::Info)) {
            Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
        }
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> format, Args&&... args)
    {
        if (IsEnabled(LogLevel::Warning)) {
            Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
        }
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args)
    {
        if (IsEnabled(LogLevel::Error)) {
            Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
        }
    }

    // For a message whose arguments cost something to make (a whole table as JSON): `make` returns the
    // text and is called only when the level is on.
    //   Log::Info([&] { return fmt::format("Success parsing: {}", ToJson(config).dump()); });
    template <typename Make>
        requires std::is_invocable_r_v<std::string, Make>
    static void Info(Make&& make)
    {
        if (IsEnabled(LogLevel::Info)) {
            Write(LogLevel::Info, std::forward<Make>(make)());
        }
    }

    // Whether lines of this level are kept now.
    static bool IsEnabled(LogLevel level);

    static void Write(LogLevel level, std::string_view message);
    // Installs a sink and returns the one it replaces.
    static Sink SetSink(Sink sink);
    // Lines below this level are dropped (the default drops debug lines).
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
};

// Collects every log line written while it lives, debug lines included; restores the previous sink and
// level when it goes.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    [[nodiscard]] bool Contains(std::string_view text) const;
    [[nodiscard]] bool Contains(LogLevel level, std::string_view text) const;
    [[nodiscard]] std::size_t Count(LogLevel level) const;
    void Clear() { _entries.clear(); }

private:
    std::vector<LogEntry> _entries;
    Log::Sink _previous;
    LogLevel _previousMinimum;
};

} // namespace Engine::Core
