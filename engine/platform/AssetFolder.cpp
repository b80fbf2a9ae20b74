/*
 * Finds the folder of game content by testing places for one marker file. A folder given by flag
 * is the only one tried; otherwise the candidates are tested in order and the first match wins.
 * Failure throws an error naming the places tried.
 */
#include "engine/platform/AssetFolder.h"

#include <stdexcept>
#include <string>
#include <system_error>

namespace Engine::Platform {

namespace fs = std::filesystem;

bool AssetFolder::HoldsPack(const fs::path& folder)
{
    // With an error code, a missing or unreadable path gives false instead of throwing, so the
    // search can go on.
    std::error_code error;
    return !folder.empty() && fs::is_regular_file(folder / "Scenes" / "BuildList.json", error);
}

fs::path AssetFolder::ExecutableFolder()
{
    std::error_code error;
    // Linux keeps a link to the running program here. If it can't be read the result is an empty
    // path, which Candidates skips.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

std::vector<fs::path> AssetFolder::Candidates(const fs::path& executableFolder, const fs::path& buildFolder)
{
    std::vector<fs::path> places;
    if (!executableFolder.empty()) {
        places.push_back(executableFolder / "assets");
        // Normalising works on the text alone: /usr/bin leads to /usr/share/orv/assets.
        places.push_back((executableFolder / ".." / "share" / "orv" / "assets").lexically_normal());
    }
    if (!buildFolder.empty()) {
        places.push_back(buildFolder);
    }
    return places;
}

fs::path AssetFolder::Resolve(const std::optional<fs::path>& flag, const fs::path& executableFolder,
                              const fs::path& buildFolder)
{
    if (flag) {
        // A wrong flag fails at once instead of quietly loading content from elsewhere.
        if (!HoldsPack(*flag)) {
            throw std::runtime_error("assets not found at " + flag->string() +
                                     " (given with --assets; the folder needs Scenes/BuildList.json)");
        }
        return *flag;
    }
    const auto places = Candidates(executableFolder, buildFolder);
    std::string looked;
    for (const auto& place : places) {
        if (HoldsPack(place)) {
            return place;
        }
        looked += (looked.empty() ? "" : ", ") + place.string();
    }
    throw std::runtime_error("assets not found at " + (looked.empty() ? std::string("any known place") : looked) +
                             "; pass the content pack's folder with --assets DIR");
}

fs::path AssetFolder::Resolve(const std::optional<fs::path>& flag)
{
    return Resolve(flag, ExecutableFolder(), ORV_DEFAULT_ASSETS_DIR);
}

} // namespace Engine::Platform
