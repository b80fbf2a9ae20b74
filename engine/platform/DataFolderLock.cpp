/*
 * Takes an exclusive, non-blocking flock on a file in the data folder and ties it to a descriptor
 * the object owns. The constructor either ends holding the lock or throws, and the destructor
 * gives it up.
 */
#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace Engine::Platform {

DataFolderInUseError::DataFolderInUseError(const std::filesystem::path& folder, const std::string& why)
    : std::runtime_error("the data folder '" + folder.string() + "' is in use by another copy of orv (" + why +
                         "); close it or pass another folder with --data"),
      _folder(folder)
{
}

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) : _folder(folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw std::runtime_error("cannot create the data folder '" + folder.string() + "' (" + error.message() + ")");
    }
    const auto file = folder / FileName;
    // O_CLOEXEC closes the descriptor in programs started through exec, which could otherwise keep
    // the lock after this process ends.
    _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (_fd < 0) {
        throw std::runtime_error("cannot open the lock file '" + file.string() + "' (" + std::strerror(errno) + ")");
    }
    int result = 0;
    do {
        result = ::flock(_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved first because close may change errno. The destructor does not run when a
        // constructor throws, so the descriptor must be closed here.
        const int lockErrno = errno;
        ::close(_fd);
        _fd = -1;
        if (lockErrno == EWOULDBLOCK) {
            throw DataFolderInUseError(folder, "'" + file.string() + "' is locked");
        }
        throw std::runtime_error("cannot lock '" + file.string() + "' (" + std::strerror(lockErrno) + ")");
    }
}

DataFolderLock::~DataFolderLock()
{
    if (_fd >= 0) {
        ::close(_fd); // releases the lock
    }
}

} // namespace Engine::Platform
