/*
 * Stateless text helpers: one decides whether an address may go to a browser, the other turns a
 * POSIX locale name into a language tag.
 */
#include "engine/platform/IPlatformServices.h"

#include <algorithm>
#include <cctype>

namespace Engine::Platform {

bool IsOpenableUrl(std::string_view url)
{
    // Only the first 8 characters, the length of the longer scheme prefix, are lowered, so an
    // upper-case scheme passes too.
    std::string lower(url.substr(0, std::min<std::size_t>(url.size(), 8)));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t hostStart = 0;
    if (lower.starts_with("https://")) {
        hostStart = 8;
    } else if (lower.starts_with("http://")) {
        hostStart = 7;
    } else {
        return false;
    }
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return false;
        }
    }
    const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    const std::string_view host = url.substr(hostStart, hostEnd == std::string_view::npos ? url.npos : hostEnd - hostStart);
    // A host that is empty, or begins with the port or user-info separator, names no machine to
    // open.
    return !host.empty() && host.front() != ':' && host.front() != '@';
}

std::string LocaleTagFromPosix(std::string_view posixLocale)
{
    const std::size_t cut = posixLocale.find_first_of(".@");
    std::string tag(posixLocale.substr(0, cut));
    if (tag.empty() || tag == "C" || tag == "POSIX") {
        return "en";
    }
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

} // namespace Engine::Platform
