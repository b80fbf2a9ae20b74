#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace Engine::Services {

using UtcClock = std::function<std::chrono::system_clock::time_point()>;

// The engine's wall clock: the system's in a window, the frame-driven one headless.
UtcClock WallUtcClock();

// "2026-12-26T05:08:50.123Z"
std::string FormatUtc(std::chrono::system_clock::time_point time);

// Append-only JSON-lines journal of the simulated platform services: one object per line, each stamped
// with the time of the injected clock. Every line is flushed to the file as it is written, so a crash
// loses at most the line being written. A journal that cannot open its file logs once and drops lines:
// platform services never stop the game. The journal keeps its size bounded: once the file reaches
// `maxBytes` (at start or after a line) it becomes "<name>.1", replacing the older one, and a new file starts.
class ServiceLog {
public:
    static constexpr const char* FileName = "platform_services.jsonl";
    static constexpr std::uintmax_t DefaultMaxBytes = 1024 * 1024;

    ServiceLog(std::filesystem::path path, UtcClock clock, std::uintmax_t maxBytes = DefaultMaxBytes);
    // The journal of the game's data folder (see Engine::Platform::DataFolder).
    static std::filesystem::path PathIn(const std::filesystem::path& dataFolder) { return dataFolder / FileName; }
    ~ServiceLog();
    ServiceLog(const ServiceLog&) = delete;
    ServiceLog& operator=(const ServiceLog&) = delete;

    // Writes {"time": ..., "service": service, "call": call, ...fields}.
    void Write(std::string_view service, std::string_view call, const nlohmann::ordered_json& fields = {});

    const std::filesystem::path& Path() const { return _path; }
    // Where the previous journal goes when this one is full.
    std::filesystem::path RotatedPath() const;
    [[nodiscard]] bool IsOpen() const { return _file != nullptr; }

private:
    std::filesystem::path _path;
    UtcClock _clock;
    std::uintmax_t _maxBytes;
    std::uintmax_t _size = 0;
    std::FILE* _file = nullptr;

    void Open();
    void Rotate();
};

} // namespace Engine::Services
