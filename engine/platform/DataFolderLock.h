#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace Engine::Platform {

// Raised when another copy of the game holds the data folder; the message names the folder.
class DataFolderInUseError : public std::runtime_error {
public:
    DataFolderInUseError(const std::filesystem::path& folder, const std::string& why);
    const std::filesystem::path& Folder() const { return _folder; }

private:
    std::filesystem::path _folder;
};

// One copy of the game per data folder: the first one takes an exclusive lock on "orv.lock" in the
// folder and holds it for its run; the lock goes with the process (also when it crashes), so a stale
// lock file never keeps a later run out. Two copies writing one preferences file would lose saves, so a
// second one is refused with DataFolderInUseError. Any other failure to take the lock (a folder that
// cannot be made, a file system without locks) raises std::runtime_error naming the file.
class DataFolderLock {
public:
    static constexpr const char* FileName = "orv.lock";

    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    const std::filesystem::path& Folder() const { return _folder; }

private:
    std::filesystem::path _folder;
    int _fd = -1;
};

} // namespace Engine::Platform
