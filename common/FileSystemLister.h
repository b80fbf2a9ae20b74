#pragma once

#include "common/SearchResult.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Quorin::Common {

// Lists, recursively and in the file system's order, every directory or file below a directory whose
// name matches a pattern with * and ?. A listing refused for lack of rights raises
// std::filesystem::filesystem_error with std::errc::permission_denied; searches go on past those.
class FileSystemLister {
public:
    enum class Kind { Directories, Files };
    using Function = std::function<std::vector<std::string>(const std::string& directory, std::string_view pattern, Kind kind)>;

    static std::vector<std::string> List(const std::string& directory, std::string_view pattern, Kind kind);
    static bool Matches(std::string_view name, std::string_view pattern);
    [[nodiscard]] static bool IsAccessDenied(const std::filesystem::filesystem_error& error);

    // Upward search shared by Directories::Find and Files::Find.
    static SearchResult Search(const std::string& start, std::string_view pattern, int levels, Kind kind, const Function& lister,
             std::string_view logArea);
};

} // namespace Quorin::Common
