#pragma once

#include "common/FileSystemLister.h"
#include "common/SearchResult.h"

#include <string>
#include <string_view>

namespace Quorin::Common {

class Directories {
public:
    // The first directory below `start`, or below one of up to `levelsUp` of its ancestors, whose name
    // matches the pattern (* and ?). Each level lists recursively; a level whose listing is refused for lack
    // of rights is logged and passed over. A negative level or an empty start searches nothing.
    [[nodiscard]] static SearchResult Find(const std::string& start, std::string_view pattern, int levelsUp);
    static SearchResult Find(const std::string& start, std::string_view pattern, int levelsUp,
                             const FileSystemLister::Function& lister);
};

} // namespace Quorin::Common
