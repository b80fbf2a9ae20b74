/*
 * Chooses 30 or 60 frames per second from the memory size and the Android API level found in the
 * operating system text. Low memory decides first; a text without a readable level gives 60.
 */
#include "core/FrameRateChooser.h"

#include "engine/platform/DeviceInfo.h"

#include <charconv>
#include <sstream>

namespace Orv::Core {

int FrameRateChooser::GetFrameRate()
{
    const auto& facts = Engine::Platform::DeviceInfo::Facts();
    return GetFrameRate(facts.SystemMemoryMegabytes, facts.OperatingSystem);
}

int FrameRateChooser::GetFrameRate(std::int64_t systemMemoryMegabytes, const std::string& operatingSystem)
{
    if (systemMemoryMegabytes < MinMemoryMegabytes) {
        return 30;
    }
    std::string piece;
    std::size_t start = 0;
    bool found = false;
    // Walks the space-separated words up to the first one holding "API-". Using <= lets an empty
    // text or a trailing space yield one empty word.
    while (start <= operatingSystem.size()) {
        const auto space = operatingSystem.find(' ', start);
        piece = operatingSystem.substr(start, space == std::string::npos ? std::string::npos : space - start);
        if (piece.find("API-") != std::string::npos) {
            found = true;
            break;
        }
        if (space == std::string::npos) {
            break;
        }
        start = space + 1;
    }
    if (!found) {
        return 60;
    }
    for (auto at = piece.find("API-"); at != std::string::npos; at = piece.find("API-")) {
        piece.erase(at, 4);
    }
    int level = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), level);
    // The whole remainder must be a number: "API-28" gives 28 and so 30, "API-29" gives 60, and
    // "API-28x" also gives 60.
    if (error != std::errc() || end != piece.data() + piece.size()) {
        return 60;
    }
    return level <= LastSlowApiLevel ? 30 : 60;
}

} // namespace Orv::Core
