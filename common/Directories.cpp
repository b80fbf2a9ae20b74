/*
 * Binds the shared upward search to directories; the short overload lists the real file system,
 * while the long one lets the caller supply the listing.
 */
#include "common/Directories.h"

namespace Quorin::Common {

SearchResult Directories::Find(const std::string& start, std::string_view pattern, int levelsUp)
{
    return Find(start, pattern, levelsUp, &FileSystemLister::List);
}

SearchResult Directories::Find(const std::string& start, std::string_view pattern, int levelsUp,
                               const FileSystemLister::Function& lister)
{
    return FileSystemLister::Search(start, pattern, levelsUp, FileSystemLister::Kind::Directories, lister, "Directories");
}

} // namespace Quorin::Common
