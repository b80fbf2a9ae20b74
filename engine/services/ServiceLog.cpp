/*
 * Appends one JSON object per line to a journal file and moves the file aside once it reaches the
 * size limit. The constructor rotates a file that is already full before opening it, and Write
 * does the same after the line that reaches the limit. _size follows the file length, so Write
 * need not ask the file system. While no file is open, Write drops the call.
 */
#include "engine/services/ServiceLog.h"

#include "engine/async/WallClock.h"
#include "engine/core/Log.h"

#include <ctime>
#include <limits>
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
    // Floor keeps the milliseconds between 0 and 999 before 1970 too: -1 ms becomes second -1 plus
    // 999 ms, where truncation would give -1.
    auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count();
    const std::time_t whole = static_cast<std::time_t>(seconds.count());
    std::tm parts{};
    gmtime_r(&whole, &parts);
    // tm counts years from 1900 and months from 0, so 124 and 0 print as 2024-01.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
}

ServiceLog::ServiceLog(std::filesystem::path path, UtcClock clock, std::uintmax_t maxBytes)
    : _path(std::move(path)), _clock(std::move(clock)), _maxBytes(maxBytes)
{
    if (!_clock) {
        _clock = WallUtcClock();
    }
    std::error_code error;
    if (_path.has_parent_path()) {
        std::filesystem::create_directories(_path.parent_path(), error);
    }
    const auto size = std::filesystem::file_size(_path, error);
    // A file that does not exist yet sets the error, so a first run skips rotation.
    if (!error && size >= _maxBytes) {
        Rotate();
    }
    Open();
}

std::filesystem::path ServiceLog::RotatedPath() const
{
    std::filesystem::path rotated = _path;
    // Appends to the whole name without a separator, so a.log becomes a.log.1.
    rotated += ".1";
    return rotated;
}

void ServiceLog::Open()
{
    _file = std::fopen(_path.c_str(), "ab");
    if (_file == nullptr) {
        Core::Log::Warning("Platform services journal cannot be opened: {}", _path.string());
        return;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(_path, error);
    _size = error ? 0 : size;
}

void ServiceLog::Rotate()
{
    if (_file != nullptr) {
        std::fclose(_file);
        _file = nullptr;
    }
    std::error_code error;
    // Rename replaces an earlier rotated file, so one old journal is kept at most. The file is
    // closed first, which means the caller has to call Open afterwards.
    std::filesystem::rename(_path, RotatedPath(), error);
    if (error) {
        // Keep writing to the full journal rather than lose what it says, and stop trying for this run.
        Core::Log::Warning("Platform services journal {} cannot be rotated: {}", _path.string(), error.message());
        _maxBytes = std::numeric_limits<std::uintmax_t>::max();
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
            // A field called time, service or call would replace the value set above.
            line[key] = value;
        }
    }
    // Replacement keeps a line writable when a caller hands over text that is not valid UTF-8.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), _file);
    // Hands each line to the system at once, so it survives a later crash of the process.
    std::fflush(_file);
    _size += text.size();
    // Tested after writing, so lines are never split: with a limit of 1000, a 50-byte line at size
    // 990 leaves a file of 1040 bytes.
    if (_size >= _maxBytes) {
        Rotate();
        Open();
    }
}

} // namespace Engine::Services
