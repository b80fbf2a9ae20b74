/*
 * Picks the player's data folder by trying sources in a fixed order and returning the first usable
 * one. The environment is read through a callable, so the short form only plugs in the process
 * environment. Nothing here creates or checks the folder.
 */
#include "engine/platform/DataFolder.h"

#include <cstdlib>

namespace Engine::Platform {

std::filesystem::path DataFolder::Resolve(const std::optional<std::filesystem::path>& overrideFolder)
{
    return Resolve(overrideFolder, &DataFolder::ProcessEnvironment);
}

std::filesystem::path DataFolder::Resolve(const std::optional<std::filesystem::path>& overrideFolder,
                                          const Environment& environment)
{
    if (overrideFolder && !overrideFolder->empty()) {
        return *overrideFolder;
    }
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = environment("XDG_DATA_HOME"); xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute()) {
        return std::filesystem::path(*xdg) / "orv";
    }
    if (auto home = environment("HOME"); home && !home->empty()) {
        return std::filesystem::path(*home) / ".local" / "share" / "orv";
    }
    // With no usable variable the result depends on the working directory: started in /tmp it is
    // /tmp/orv-data.
    return std::filesystem::current_path() / "orv-data";
}

std::optional<std::string> DataFolder::ProcessEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

} // namespace Engine::Platform
