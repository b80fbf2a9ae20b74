/*
 * Finds entries by name below a directory and, level by level, below its ancestors. Search asks
 * the lister for the matches at one level, takes the first, and otherwise moves to the parent.
 * List is the disk-backed lister and filters names through Matches.
 */
#include "common/FileSystemLister.h"

#include "engine/core/Log.h"

#include <optional>
#include <system_error>

namespace Quorin::Common {

namespace fs = std::filesystem;

bool FileSystemLister::Matches(std::string_view name, std::string_view pattern)
{
    // Glob match with backtracking over the last star.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // Mismatch after a star: let the star swallow one more character and retry. For "a*bc"
            // on "abbc", the first try pairs "b" with index 1 and fails at index 2; the retry from
            // index 2 matches "bc".
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which can match nothing, may remain.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool FileSystemLister::IsAccessDenied(const fs::filesystem_error& error)
{
    return error.code() == std::errc::permission_denied || error.code() == std::errc::operation_not_permitted;
}

std::vector<std::string> FileSystemLister::List(const std::string& directory, std::string_view pattern, Kind kind)
{
    std::vector<std::string> found;
    // Without skip_permission_denied an unreadable directory anywhere below refuses the whole listing.
    for (fs::recursive_directory_iterator it(directory), end; it != end; ++it) {
        const bool isDirectory = it->is_directory();
        // Only the last path component is compared, not the path below the start.
        if ((kind == Kind::Directories) == isDirectory && Matches(it->path().filename().string(), pattern)) {
            found.push_back(it->path().string());
        }
    }
    return found;
}

SearchResult FileSystemLister::Search(const std::string& start, std::string_view pattern,
                                                         int levels, Kind kind, const Function& lister,
                                                         std::string_view logArea)
{
    std::optional<fs::path> current;
    if (!start.empty()) {
        current = fs::path(start);
    }
    // Level 2 searches the start and two ancestors, 0 the start alone, and a negative value
    // nothing.
    for (int level = levels; level >= 0 && current; --level) {
        try {
            const auto matches = lister(current->string(), pattern, kind);
            if (!matches.empty()) {
                return {true, matches.front()};
            }
        } catch (const fs::filesystem_error& error) {
            // Other failures, such as a start directory that does not exist, end the search and
            // reach the caller.
            if (!IsAccessDenied(error)) {
                throw;
            }
            Engine::Core::Log::Error("[{}] Access denied to directory: {}", logArea, current->string());
        }
        auto full = fs::absolute(*current).lexically_normal();
        // A trailing separator leaves an empty file name: the parent of "/a/b/" is "/a/b", so
        // without this step the same directory would be searched twice.
        if (full.has_filename() == false && full != full.root_path()) {
            full = full.parent_path();
        }
        if (full == full.root_path()) {
            // The root has no parent; clearing the path ends the loop even if levels remain.
            current.reset();
        } else {
            current = full.parent_path();
        }
    }
    return {false, std::string()};
}

} // namespace Quorin::Common
