#pragma once

#include "common/FileSystemLister.h"
#include "common/SearchResult.h"

#include <string>
#include <string_view>

namespace Quorin::Common {

class Files {
public:
    // As Directories::Find, for files.
    [[nodiscard]] static SearchResult Find(const std::string& start, std::string_view pattern, int levelsUp);
    static SearchResult Find(const std::string& start, std::string_view pattern, int levelsUp,
                             const FileSystemLister::Function& lister);
    // In the application's data directory, or its "Plugins" folder; no levels upward.
    [[nodiscard]] static SearchResult FindInAssets(std::string_view pattern);
    [[nodiscard]] static SearchResult FindInPlugins(std::string_view pattern);

    // Writes the whole file in UTF-8 without a byte-order mark, creating its directory first. A path
    // without a directory part raises InvalidOperationException; a blank file name raises
    // ArgumentException "File name is null or empty. Path: ..." (after the directory was made).
    static void ReplaceAllText(const std::string& path, std::string_view text);
    static void ReplaceAllText(const std::string& directory, const std::string& fileName, std::string_view text);
};

} // namespace Quorin::Common
