/*
 * Maps addresses to files beneath one content root and back. Resolving refuses an address that
 * could climb out, then tries the exact path, the given extensions in order, and last a file with
 * the same stem in that folder. Results are not remembered, so a changed root counts from the next
 * lookup on.
 */
#include "engine/assets/AssetPaths.h"

#include <algorithm>
#include <system_error>

namespace Engine::Assets {

namespace fs = std::filesystem;

namespace {
fs::path& RootPath()
{
    static fs::path root = ORV_DEFAULT_ASSETS_DIR;
    return root;
}

bool IsFile(const fs::path& path)
{
    std::error_code error;
    // With an error_code, a path that cannot be examined counts as no file instead of throwing.
    return fs::is_regular_file(path, error);
}

bool SafeAddress(std::string_view address)
{
    // A backslash separates folders on Windows and would slip past the split on '/' below.
    if (address.empty() || address.front() == '/' || address.find('\\') != std::string_view::npos) {
        return false;
    }
    // No segment may climb out of the root.
    std::size_t start = 0;
    // The "<=" lets a trailing slash be seen: "UI/" leaves start at 3, the size, and the empty
    // last segment is refused.
    while (start <= address.size()) {
        const auto end = address.find('/', start);
        const auto segment = address.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (segment == ".." || segment.empty()) {
            return false;
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return true;
}
} // namespace

const fs::path& AssetPaths::Root()
{
    return RootPath();
}

void AssetPaths::SetRoot(fs::path root)
{
    RootPath() = std::move(root);
}

void AssetPaths::ResetRoot()
{
    RootPath() = ORV_DEFAULT_ASSETS_DIR;
}

std::optional<fs::path> AssetPaths::Resolve(std::string_view address, const std::vector<std::string>& extensions)
{
    // Addresses written with a leading slash ("/Resources/...") mean the same place.
    while (!address.empty() && address.front() == '/') {
        // "//UI/Coin" becomes "UI/Coin"; a lone "/" becomes empty, which SafeAddress refuses.
        address.remove_prefix(1);
    }
    if (!SafeAddress(address)) {
        return std::nullopt;
    }
    const fs::path base = Root() / fs::path(std::string(address));
    if (IsFile(base)) {
        return base;
    }
    for (const auto& extension : extensions) {
        fs::path candidate = base;
        // Appends rather than replaces, so a dot in the name survives: "Icons/v1.2" with ".png" is
        // "Icons/v1.2.png".
        candidate += extension;
        if (IsFile(candidate)) {
            return candidate;
        }
    }
    std::error_code error;
    const fs::path folder = base.parent_path();
    if (!fs::is_directory(folder, error)) {
        return std::nullopt;
    }
    // Uses the whole last segment, so "v1.2" matches v1.2.webp. This fallback ignores the
    // extension list and may return a kind of file the caller did not name.
    const auto stem = base.filename().string();
    std::optional<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && entry.path().stem().string() == stem) {
            // Directory order is not stable; take the smallest name so every run picks the same file.
            if (!found || entry.path().filename() < found->filename()) {
                found = entry.path();
            }
        }
    }
    return found;
}

std::optional<fs::path> AssetPaths::FileIn(const fs::path& folder, std::string_view path)
{
    // Unlike Resolve, this trims no leading slash, so "/a.png" is refused.
    if (!SafeAddress(path)) {
        return std::nullopt;
    }
    fs::path file = folder / fs::path(std::string(path));
    if (!IsFile(file)) {
        return std::nullopt;
    }
    return file;
}

std::string AssetPaths::AddressOf(const fs::path& file)
{
    // Compares path text without touching the disk, so the file need not exist, but it must be
    // spelled like the root, both absolute or both relative. Under root "assets",
    // "assets/UI/Coin.png" gives "UI/Coin".
    fs::path relative = file.lexically_relative(Root());
    relative.replace_extension();
    return relative.generic_string();
}

namespace {

std::vector<std::string>& BuiltIns()
{
    static std::vector<std::string> names;
    return names;
}

} // namespace

void AssetPaths::AddBuiltIn(std::string address)
{
    auto& names = BuiltIns();
    // Declaring a name twice keeps one copy.
    if (std::find(names.begin(), names.end(), address) == names.end()) {
        names.push_back(std::move(address));
    }
}

bool AssetPaths::IsBuiltIn(std::string_view address)
{
    const auto& names = BuiltIns();
    // Matches the exact text, with no slash trimmed.
    return std::find(names.begin(), names.end(), address) != names.end();
}

} // namespace Engine::Assets
