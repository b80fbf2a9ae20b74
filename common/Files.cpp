/*
 * Finds files through the shared upward search and replaces whole text files. The asset and plugin
 * lookups start from the data directory in ApplicationInfo, read at each call. Both write
 * overloads end in the one that takes a full path, which checks the path, makes the directory and
 * then writes.
 */
#include "common/Files.h"

#include "common/ApplicationInfo.h"
#include "common/Errors.h"

#include <filesystem>
#include <fstream>

namespace Quorin::Common {

namespace fs = std::filesystem;

namespace {

// Text made up only of whitespace gives an empty string, which is how a blank file name is
// recognised.
std::string Trim(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t\r\n\v\f");
    if (begin == std::string::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(" \t\r\n\v\f") - begin + 1);
}

} // namespace

SearchResult Files::Find(const std::string& start, std::string_view pattern, int levelsUp)
{
    return Find(start, pattern, levelsUp, &FileSystemLister::List);
}

SearchResult Files::Find(const std::string& start, std::string_view pattern, int levelsUp,
                         const FileSystemLister::Function& lister)
{
    return FileSystemLister::Search(start, pattern, levelsUp, FileSystemLister::Kind::Files, lister, "Files");
}

SearchResult Files::FindInAssets(std::string_view pattern)
{
    return Find(ApplicationInfo::Current().DataPath.string(), pattern, 0);
}

SearchResult Files::FindInPlugins(std::string_view pattern)
{
    return Find((ApplicationInfo::Current().DataPath / "Plugins").string(), pattern, 0);
}

void Files::ReplaceAllText(const std::string& path, std::string_view text)
{
    const fs::path file(path);
    const fs::path directory = file.parent_path();
    // A bare name such as "a.txt" has an empty parent and is refused before anything is created.
    if (path.empty() || directory.empty() || file == file.root_path()) {
        throw InvalidOperationException("Files: the path has no directory part: " + path);
    }
    fs::create_directories(directory);
    // For "out/" the parent is "out", so that directory already exists when the empty name is
    // refused.
    if (Trim(file.filename().string()).empty()) {
        throw ArgumentException("File name is null or empty. Path: " + path);
    }
    // Binary mode keeps line endings as given; truncation drops the old content before the new
    // text is written.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // Tested after close, so that a failure while flushing the buffer is reported too.
    if (!out) {
        throw std::runtime_error("Files: cannot write " + path);
    }
}

void Files::ReplaceAllText(const std::string& directory, const std::string& fileName, std::string_view text)
{
    ReplaceAllText(directory + static_cast<char>(fs::path::preferred_separator) + fileName, text);
}

} // namespace Quorin::Common
