/*
 * Turns the preference map into a versioned JSON document and back, and keeps that document in one
 * file. Load first clears leftover temporaries, then reads and parses; a file that fails either
 * step goes to SetAside, which renames it or, failing that, sets the flag that makes Save refuse.
 * Save serializes, writes and flushes a temporary, then renames it over the store. Both renames go
 * through _rename, and the temporary name ties Save to the cleanup, which takes the process id
 * back out of it.
 */
#include "engine/prefs/FilePreferencesBackend.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace Engine::Prefs {

using Engine::Core::Log;
using nlohmann::json;

namespace {

constexpr int FormatVersion = 1;

// Cut to whole seconds and written without colons or spaces, so the result can be part of a file
// name. Two calls within one second give the same text, which SetAside allows for.
std::string UtcStamp(std::chrono::system_clock::time_point at)
{
    const auto now = std::chrono::time_point_cast<std::chrono::seconds>(at);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

json FloatToJson(float value)
{
    // JSON has no NaN or infinity; keep them as words so that the file stays valid.
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    return static_cast<double>(value);
}

// Reads back what FloatToJson wrote. Whole numbers are accepted too, so a hand-edited 1 reads as
// 1.0, while any other word or type raises and makes the whole store invalid.
float FloatFromJson(const std::string& key, const json& value)
{
    if (value.is_number()) {
        return static_cast<float>(value.get<double>());
    }
    if (value.is_string()) {
        const auto& word = value.get_ref<const std::string&>();
        if (word == "nan") {
            return std::nanf("");
        }
        if (word == "inf") {
            return INFINITY;
        }
        if (word == "-inf") {
            return -INFINITY;
        }
    }
    throw std::runtime_error("float '" + key + "' is not a number");
}

// write may take fewer bytes than asked, so the loop moves on by what was taken: with 100 bytes
// and 60 written, the next call offers the last 40. An interrupted call is repeated; on any other
// error errno is left for the caller to report.
bool WriteAll(int fd, const std::string& text)
{
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Atomic so that backends built on different threads still get distinct numbers, starting at 0 in
// each process.
int NextWriter()
{
    static std::atomic<int> next{0};
    return next++;
}

} // namespace

FilePreferencesBackend::FilePreferencesBackend(std::filesystem::path folder, std::string fileName)
    : _folder(std::move(folder)), _file(_folder / fileName), _writer(NextWriter()),
      _rename([](const std::filesystem::path& from, const std::filesystem::path& to) {
          std::error_code error;
          std::filesystem::rename(from, to, error);
          return error;
      })
{
}

std::filesystem::path FilePreferencesBackend::TemporaryPath() const
{
    // For process 4321 and writer 0 the name ends in ".tmp-4321-0". It stays in the folder of the
    // store, since a rename cannot replace a file across file systems.
    auto path = _file;
    path += TemporaryTag + std::to_string(::getpid()) + "-" + std::to_string(_writer);
    return path;
}

void FilePreferencesBackend::RemoveStaleTemporaries() const
{
    // What an interrupted save left; the store itself was never replaced by it. A temporary file of a
    // writer that is still running (a game that is not ours, or another store in this process) stays.
    std::error_code error;
    auto legacy = _file;
    legacy += ".tmp";
    if (std::filesystem::is_regular_file(legacy, error)) {
        std::filesystem::remove(legacy, error);
    }
    const std::string prefix = _file.filename().string() + TemporaryTag;
    for (std::filesystem::directory_iterator it(_folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        // For "prefs.json.tmp-4321-0" the rest is "4321-0", the dash is at 4 and strtol has to
        // stop exactly there; names that do not fit this pattern are left alone.
        const std::string rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        if (dash == std::string::npos) {
            continue;
        }
        char* parsedEnd = nullptr;
        const long pid = std::strtol(rest.c_str(), &parsedEnd, 10);
        if (pid <= 0 || parsedEnd != rest.c_str() + dash) {
            continue;
        }
        // Our own process is running, so the kill test alone would keep a leftover under this very
        // name, as when the system has reused the process id.
        const bool ours = it->path() == TemporaryPath();
        // Signal 0 only asks whether the process exists. ESRCH means it is gone; a refusal for
        // lack of permission means that it runs, so its file stays.
        const bool writerGone = ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        std::error_code ignored;
        if ((ours || writerGone) && it->is_regular_file(ignored)) {
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

// Sorting values by type into three sections lets Parse give back the same variant type without
// guessing it from the form of a number.
std::string FilePreferencesBackend::Serialize(const PreferenceMap& values)
{
    json ints = json::object();
    json floats = json::object();
    json strings = json::object();
    for (const auto& [key, value] : values) {
        if (const auto* i = std::get_if<int>(&value)) {
            ints[key] = *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            floats[key] = FloatToJson(*f);
        } else {
            strings[key] = std::get<std::string>(value);
        }
    }
    json document = {{"version", FormatVersion}, {"ints", ints}, {"floats", floats}, {"strings", strings}};
    // Replace broken UTF-8 in strings instead of failing the save.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

PreferenceMap FilePreferencesBackend::Parse(const std::string& text)
{
    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception& error) {
        throw std::runtime_error(std::string("not valid JSON: ") + error.what());
    }
    if (!document.is_object()) {
        throw std::runtime_error("the document is not an object");
    }
    const auto version = document.find("version");
    // The version is checked before any section is read, so a store of another format is refused
    // rather than half understood.
    if (version == document.end() || !version->is_number_integer() || version->get<int>() != FormatVersion) {
        throw std::runtime_error("unknown or missing version");
    }
    PreferenceMap values;
    auto section = [&](const char* name, auto&& read) {
        const auto found = document.find(name);
        if (found == document.end()) {
            return;
        }
        if (!found->is_object()) {
            throw std::runtime_error(std::string("section '") + name + "' is not an object");
        }
        for (const auto& [key, value] : found->items()) {
            // The sections share one map, so the same key in two of them, say ints and floats, is
            // refused instead of letting one value win.
            if (!values.emplace(key, read(key, value)).second) {
                throw std::runtime_error("key '" + key + "' is stored twice");
            }
        }
    };
    section("ints", [](const std::string& key, const json& value) -> PreferenceValue {
        if (!value.is_number_integer()) {
            throw std::runtime_error("int '" + key + "' is not an integer");
        }
        const auto wide = value.get<std::int64_t>();
        // An unsigned value above the signed 64-bit range wraps in wide: 18446744073709551615
        // becomes -1, which would pass the test below. Comparing it as unsigned first catches
        // that.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)) {
            throw std::runtime_error("int '" + key + "' is out of range");
        }
        if (wide < INT_MIN || wide > INT_MAX) {
            throw std::runtime_error("int '" + key + "' is out of range");
        }
        return static_cast<int>(wide);
    });
    section("floats", [](const std::string& key, const json& value) -> PreferenceValue {
        return FloatFromJson(key, value);
    });
    section("strings", [](const std::string& key, const json& value) -> PreferenceValue {
        if (!value.is_string()) {
            throw std::runtime_error("string '" + key + "' is not a string");
        }
        return value.get<std::string>();
    });
    return values;
}

PreferenceMap FilePreferencesBackend::Load()
{
    std::error_code error;
    RemoveStaleTemporaries();
    const auto status = std::filesystem::status(_file, error);
    // Tested before error, because status also sets error for a missing file, and a first run must
    // start empty without an aside copy.
    if (status.type() == std::filesystem::file_type::not_found) {
        return {};
    }
    if (error || status.type() != std::filesystem::file_type::regular) {
        SetAside(error ? error.message() : "it is not a regular file");
        return {};
    }
    std::ifstream in(_file, std::ios::binary);
    std::ostringstream text;
    if (in.is_open()) {
        text << in.rdbuf();
    }
    if (!in.is_open() || in.bad()) {
        SetAside("it cannot be read");
        return {};
    }
    try {
        return Parse(text.str());
    } catch (const std::exception& failure) {
        SetAside(failure.what());
        return {};
    }
}

void FilePreferencesBackend::SetAside(const std::string& reason)
{
    const std::string stamp = ".corrupt-" + UtcStamp(_clock());
    std::filesystem::path aside;
    std::error_code error;
    // A rename would replace an existing file, so a taken name gets -1, then -2 and so on, until
    // one is free.
    for (int attempt = 0;; ++attempt) {
        aside = _file;
        aside += stamp;
        if (attempt > 0) {
            // Appended piece by piece: g++ 12 at -O3 misreads `"-" + std::to_string(n)` as an overlapping copy.
            aside += "-";
            aside += std::to_string(attempt);
        }
        if (!std::filesystem::exists(aside, error)) {
            break;
        }
    }
    error = _rename(_file, aside);
    if (error) {
        // Nothing in this class clears the flag, so the backend refuses saves for the rest of its
        // life.
        _savesBlocked = true;
        Log::Error("Preferences file '{}' is unreadable ({}) and could not be moved aside ({}); starting with an "
                   "empty store and not saving over it",
                   _file.string(), reason, error.message());
        return;
    }
    _aside = aside;
    Log::Error("Preferences file '{}' is unreadable ({}); kept it as '{}' and started with an empty store",
               _file.string(), reason, aside.string());
}

bool FilePreferencesBackend::Save(const PreferenceMap& values)
{
    if (_savesBlocked) {
        Log::Error("Preferences not saved: the unreadable file '{}' is still in the way", _file.string());
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(_folder, error);
    if (error) {
        Log::Error("Preferences not saved: cannot create '{}' ({})", _folder.string(), error.message());
        return false;
    }
    const std::string text = Serialize(values);
    const auto temporary = TemporaryPath();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error("Preferences not saved: cannot write '{}' ({})", temporary.string(), std::strerror(errno));
        return false;
    }
    // Flushed before the rename; otherwise a crash could leave the store's name on a file whose
    // content never reached the disk.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        Log::Error("Preferences not saved: writing '{}' failed ({})", temporary.string(), std::strerror(writeErrno));
        ::unlink(temporary.c_str());
        return false;
    }
    if (const auto renameError = _rename(temporary, _file)) {
        Log::Error("Preferences not saved: cannot replace '{}' ({})", _file.string(), renameError.message());
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int folderFd = ::open(_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the new store is in place, so a folder that cannot be opened does not turn the save
    // into a failure.
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

} // namespace Engine::Prefs
