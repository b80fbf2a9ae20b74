#include "engine/services/ServiceLog.h"

#include "engine/async/WallClock.h"
#include "engine/core/Log.h"

#include <ctime>
#include <system_error>

namespace Engine::Services {

UtcClock WallUtcClock()
{
    return [] {
        return std::chrono::time_point_cast<std::chrono::system_clock::duration>(Async::WallClock::UtcNow());
    };
}

std::string FormatUtc(std::chrono::system_clock::time_point time)
{
    const auto sinceEpoch = time.time_since_epoch();
    auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count();
    const std::time_t whole = static_cast<std::time_t>(seconds.count());
    std::tm parts{};
    gmtime_r(&whole, &parts);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
}

ServiceLog::ServiceLog(std::filesystem::path path, UtcClock clock) : _path(std::move(path)), _clock(std::move(clock))
{
    if (!_clock) {
        _clock = WallUtcClock();
    }
    std::error_code error;
    if (_path.has_parent_path()) {
        std::filesystem::create_directories(_path.parent_path(), error);
    }
    _file = std::fopen(_path.c_str(), "ab");
    if (_file == nullptr) {
        Core::Log::Warning("Platform services journal cannot be opened: {}", _path.string());
    }
}

ServiceLog::~ServiceLog()
{
    if (_file != nullptr) {
        std::fclose(_file);
    }
}

void ServiceLog::Write(std::string_view service, std::string_view call, const nlohmann::ordered_json& fields)
{
    if (_file == nullptr) {
        return;
    }
    nlohmann::ordered_json line;
    line["time"] = FormatUtc(_clock());
    line["service"] = service;
    line["call"] = call;
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) {
            line[key] = value;
        }
    }
    // Replacement keeps a line writable when a caller hands over text that is not valid UTF-8.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), _file);
    std::fflush(_file);
}

} // namespace Engine::Services
