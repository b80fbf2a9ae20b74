/*
 * Collects machine facts from system text files, uname and the thread library, and keeps one set
 * for the process. Read builds a set from whatever source it is given, leaving the default for
 * each fact it cannot get. Facts fills the shared set on first use, and the setters for screen and
 * graphics device then write over parts of it.
 */
#include "engine/platform/DeviceInfo.h"

#include <sys/utsname.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <thread>

namespace Engine::Platform {

namespace {

std::string Trim(std::string_view text)
{
    // Text of blanks alone, or none, gives an empty string.
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) {
        return {};
    }
    const auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

// The value after "key" and a colon (or an equals sign), on the first line that starts with the key.
std::optional<std::string> Field(const std::string& text, std::string_view key, char separator)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with(key)) {
            continue;
        }
        const auto at = line.find(separator);
        // The prefix test also lets longer keys through, so the trimmed key must match in full:
        // "model name\t: X" fits "model name", while "model names: X" does not.
        if (at == std::string::npos || Trim(std::string_view(line).substr(0, at)) != key) {
            continue;
        }
        auto value = Trim(std::string_view(line).substr(at + 1));
        // The length check keeps a lone quote from being taken as a pair.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // An empty value does not end the search; a later line with the same key may still supply
        // one.
        if (!value.empty()) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

DeviceFactsSource DeviceFactsSource::System()
{
    DeviceFactsSource source;
    source.ReadFile = [](const char* path) -> std::optional<std::string> {
        std::ifstream in(path);
        if (!in) {
            return std::nullopt;
        }
        std::ostringstream text;
        // Copies to the end of the stream without asking for a size, since files in /proc report a
        // size of zero.
        text << in.rdbuf();
        return text.str();
    };
    source.Kernel = []() -> std::optional<std::string> {
        utsname name{};
        if (uname(&name) != 0) {
            return std::nullopt;
        }
        return std::string(name.sysname) + " " + name.release + " " + name.machine;
    };
    source.ProcessorCount = [] { return static_cast<int>(std::thread::hardware_concurrency()); };
    return source;
}

DeviceFacts DeviceInfo::Read(const DeviceFactsSource& source)
{
    DeviceFacts facts;
    const auto read = [&](const char* path) { return source.ReadFile ? source.ReadFile(path) : std::nullopt; };

    if (auto meminfo = read("/proc/meminfo")) {
        if (auto total = Field(*meminfo, "MemTotal", ':')) {
            long long kilobytes = 0;
            // Parsing stops at the first non-digit, so the " kB" after the number does no harm.
            const auto [end, error] = std::from_chars(total->data(), total->data() + total->size(), kilobytes);
            if (error == std::errc() && kilobytes > 0) {
                // Rounds to the nearest megabyte: 1535 kB gives 1 and 1536 kB gives 2.
                facts.SystemMemoryMegabytes = (kilobytes + 512) / 1024;
            }
        }
    }

    std::optional<std::string> distribution;
    if (auto release = read("/etc/os-release")) {
        distribution = Field(*release, "PRETTY_NAME", '=');
    }
    const auto kernel = source.Kernel ? source.Kernel() : std::nullopt;
    if (distribution && kernel) {
        facts.OperatingSystem = *distribution + " (" + *kernel + ")";
    } else if (distribution) {
        facts.OperatingSystem = *distribution;
    } else if (kernel) {
        facts.OperatingSystem = *kernel;
    }

    if (auto cpuinfo = read("/proc/cpuinfo")) {
        if (auto model = Field(*cpuinfo, "model name", ':')) {
            facts.ProcessorType = *model;
        }
    }
    if (auto machineId = read("/etc/machine-id")) {
        if (auto trimmed = Trim(*machineId); !trimmed.empty()) {
            facts.DeviceUniqueIdentifier = trimmed;
        }
    }
    if (source.ProcessorCount) {
        // hardware_concurrency may return 0 when the count is unknown; the default then stays.
        if (const int count = source.ProcessorCount(); count > 0) {
            facts.ProcessorCount = count;
        }
    }
    return facts;
}

DeviceFacts& DeviceInfo::State()
{
    static DeviceFacts facts;
    return facts;
}

const DeviceFacts& DeviceInfo::Facts()
{
    if (!_known) {
        State() = Read(DeviceFactsSource::System());
        _known = true;
    }
    return State();
}

void DeviceInfo::Override(DeviceFacts facts)
{
    State() = std::move(facts);
    // Marks the set as read, or the next Facts() call would replace the override with system
    // values.
    _known = true;
}

void DeviceInfo::Reset()
{
    State() = DeviceFacts{};
    _known = false;
}

// Facts() must run first: a first read after the writes would replace the whole set and lose the
// reported screen. Each value falls back alone, so 0, 720 and 0 give 1920 by 720 at 96 dpi.
void DeviceInfo::SetScreen(int width, int height, float dpi)
{
    (void)Facts();
    auto& facts = State();
    facts.ScreenWidth = width > 0 ? width : DeviceFacts::DefaultScreenWidth;
    facts.ScreenHeight = height > 0 ? height : DeviceFacts::DefaultScreenHeight;
    facts.ScreenDpi = dpi > 0.0f ? dpi : DeviceFacts::DefaultScreenDpi;
}

void DeviceInfo::SetGraphicsDeviceName(std::string name)
{
    (void)Facts();
    auto& facts = State();
    // An empty name brings back the default.
    facts.GraphicsDeviceName = name.empty() ? DeviceFacts::DefaultGraphicsDeviceName : std::move(name);
}

} // namespace Engine::Platform
