#pragma once

#include "engine/prefs/IPreferencesBackend.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <string>

namespace Engine::Prefs {

// The preferences file in the data folder. A save writes a new file next to it, flushes it to the disk and
// renames it over the old one, so a crash leaves either the old or the new store, never half of one. A
// file that cannot be read or does not hold a valid store is logged, renamed aside with a UTC time stamp
// ("prefs.json.corrupt-20260101T000000Z") and the game goes on with an empty store; if it cannot be moved
// aside, saves are refused so the only copy is never overwritten. The stamp is the machine's real time even
// in a headless run, whose game wall clock is fixed: the stamps of two runs tell when each file went bad.
// Each backend writes its own temporary file ("prefs.json.tmp-<pid>-<n>"), so two writers on one folder
// never truncate each other's new store: whichever renames last wins, and the file is always one whole
// store. Loading removes the temporaries of writers that are no longer running. (The game also keeps
// a second copy of itself off the folder; see DataFolderLock.)
class FilePreferencesBackend final : public IPreferencesBackend {
public:
    static constexpr const char* DefaultFileName = "prefs.json";
    using RenameFunction = std::function<std::error_code(const std::filesystem::path& from,
                                                         const std::filesystem::path& to)>;

    using ClockFunction = std::function<std::chrono::system_clock::time_point()>;

    explicit FilePreferencesBackend(std::filesystem::path folder, std::string fileName = DefaultFileName);

    PreferenceMap Load() override;
    bool Save(const PreferenceMap& values) override;

    static constexpr const char* TemporaryTag = ".tmp-";

    const std::filesystem::path& FilePath() const { return _file; }
    // The file this backend writes a new store to before renaming it over the store; no other writer
    // uses the name.
    std::filesystem::path TemporaryPath() const;
    // Replaces the file system's rename (both moving a bad file aside and putting a new store in place), so
    // that tests can make it fail.
    void SetRename(RenameFunction rename) { _rename = std::move(rename); }
    // Replaces the clock of the aside stamps (the system clock), so that tests can name the instant.
    void SetClock(ClockFunction clock) { _clock = std::move(clock); }
    // Where the last unreadable file was moved, if any.
    const std::optional<std::filesystem::path>& AsidePath() const { return _aside; }

    static std::string Serialize(const PreferenceMap& values);
    // Raises std::runtime_error naming what is wrong.
    static PreferenceMap Parse(const std::string& text);

private:
    void SetAside(const std::string& reason);
    void RemoveStaleTemporaries() const;

    std::filesystem::path _folder;
    std::filesystem::path _file;
    // This process's number for this backend, part of the temporary name.
    int _writer;
    std::optional<std::filesystem::path> _aside;
    bool _savesBlocked = false;
    RenameFunction _rename;
    ClockFunction _clock = [] { return std::chrono::system_clock::now(); };
};

} // namespace Engine::Prefs
