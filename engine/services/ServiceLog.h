#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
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
// platform services never stop the game.
class ServiceLog {
public:
    static constexpr const char* FileName = "platform_services.jsonl";

    ServiceLog(std::filesystem::path path, UtcClock clock);
    // The journal of the game's data folder (see Engine::Platform::DataFolder).
    static std::filesystem::path PathIn(const std::filesystem::path& dataFolder) { return dataFolder / FileName; }
    ~ServiceLog();
    ServiceLog(const ServiceLog&) = delete;
    ServiceLog& operator=(const ServiceLog&) = delete;

    // Writes {"time": ..., "service": service, "call": call, ...fields}.
    void Write(std::string_view service, std::string_view call, const nlohmann::ordered_json& fields = {});

    const std::filesystem::path& Path() const { return _path; }
    bool IsOpen() const { return _file != nullptr; }

private:
    std::filesystem::path _path;
    UtcClock _clock;
    std::FILE* _file = nullptr;
};

} // namespace Engine::Services
