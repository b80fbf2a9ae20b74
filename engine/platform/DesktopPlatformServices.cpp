/*
 * Answers the game's platform requests with SDL calls, environment variables and network state
 * files. Actions that belong to the host go through hooks, and the constructor fills in a browser
 * opener when none is given. Addresses are checked before they reach that opener. Sleep timeout,
 * frame rate and haptics settings are kept here so the getters can report them.
 */
#include "engine/platform/DesktopPlatformServices.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Engine::Platform {

DesktopPlatformServices::DesktopPlatformServices(Hooks hooks, std::string networkRoot)
    : _hooks(std::move(hooks)), _networkRoot(std::move(networkRoot))
{
    if (!_hooks.OpenInBrowser) {
        _hooks.OpenInBrowser = SystemBrowser();
    }
}

std::string DesktopPlatformServices::FindProgram(const std::string& name, const std::string& searchPath)
{
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        // Without a further colon the end is clamped to the length. For "/a:/b" the ends are 2 and
        // 5, and the next start, 6, stops the loop.
        const auto end = std::min(searchPath.find(':', start), searchPath.size());
        const std::string folder = searchPath.substr(start, end - start);
        // Empty entries are skipped, so they do not stand for the current folder as they do in a
        // shell's PATH.
        if (!folder.empty()) {
            const std::string candidate = folder + "/" + name;
            // Folders can pass the X_OK test too, hence the second check for a regular file.
            if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate)) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return {};
}

std::function<bool(const std::string&)> DesktopPlatformServices::SystemBrowser(std::string searchPath)
{
    return [searchPath = std::move(searchPath)](const std::string& url) {
        std::string path = searchPath;
        // PATH is read on each call, not when the opener is made, so later changes to it count.
        if (path.empty()) {
            const char* environment = std::getenv("PATH");
            path = environment != nullptr ? environment : "/usr/local/bin:/usr/bin:/bin";
        }
        if (FindProgram("xdg-open", path).empty()) {
            Core::Log::Warning("[Platform]: cannot open '{}': xdg-open is not installed (package xdg-utils)", url);
            return false;
        }
        return SDL_OpenURL(url.c_str()) == 0;
    };
}

void DesktopPlatformServices::Quit()
{
    if (_hooks.Quit) {
        _hooks.Quit();
    }
}

bool DesktopPlatformServices::OpenUrl(std::string_view url)
{
    if (!IsOpenableUrl(url)) {
        Core::Log::Warning("[Platform]: refused to open '{}': only http and https addresses open", url);
        return false;
    }
    const bool opened = _hooks.OpenInBrowser(std::string(url));
    if (!opened) {
        Core::Log::Warning("[Platform]: the browser did not open '{}'", url);
    }
    return opened;
}

void DesktopPlatformServices::SetSleepTimeout(int timeout)
{
    // Kept even when SDL video is not running, so SleepTimeout() reports the last request either
    // way.
    _sleepTimeout = timeout;
    // The desktop has no timeout of its own: never-sleep holds the screen saver off, anything else lets
    // the system decide.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (timeout == SleepTimeoutNeverSleep) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }
}

void DesktopPlatformServices::SetTargetFrameRate(int framesPerSecond)
{
    // Zero and negative rates become the default, and the hook receives this corrected value.
    _targetFrameRate = framesPerSecond > 0 ? framesPerSecond : TargetFrameRateDefault;
    if (_hooks.TargetFrameRateChanged) {
        _hooks.TargetFrameRateChanged(_targetFrameRate);
    }
}

NetworkReachability DesktopPlatformServices::Reachability() const
{
    // An interface that is up and not the loopback counts; mobile-broadband ones (wwan) are the carrier's.
    std::error_code error;
    bool local = false;
    bool carrier = false;
    // With the error code, a root that cannot be opened gives an empty loop and so NotReachable.
    for (const auto& entry : std::filesystem::directory_iterator(_networkRoot, error)) {
        const std::string name = entry.path().filename().string();
        if (name == "lo") {
            continue;
        }
        std::ifstream stateFile(entry.path() / "operstate");
        std::string state;
        // A missing or unreadable state file leaves the string empty, and the interface is
        // skipped.
        stateFile >> state;
        if (state != "up") {
            continue;
        }
        if (name.starts_with("wwan") || name.starts_with("ppp")) {
            carrier = true;
        } else {
            local = true;
        }
    }
    // Local wins over carrier whatever the listing order: with wlan0 and wwan0 both up, the answer
    // is the local network.
    if (local) {
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

void DesktopPlatformServices::PlayHaptic(HapticKind /*kind*/)
{
    if (_hapticsEnabled) {
        ++_hapticRequests;
    }
}

std::string DesktopPlatformServices::Locale() const
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable that is set but empty counts as unset: with LC_ALL empty and LC_MESSAGES
        // unset, LANG decides.
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
            return LocaleTagFromPosix(value);
        }
    }
    return "en";
}

} // namespace Engine::Platform
