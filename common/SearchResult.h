#pragma once

#include <string>

namespace Quorin::Common {

// The outcome of an upward search: (false, "") when nothing was found.
struct SearchResult {
    bool IsFound = false;
    std::string Path;
    bool operator==(const SearchResult&) const = default;
};

} // namespace Quorin::Common
