/*
 * Checks how DeviceInfo collects facts about the machine: each comes from a replaceable source
 * function and falls back to its own default when the answer is absent or unusable. The first test
 * reads from fake functions alone. The second changes the facts shared by the whole process
 * through overrides and backend reports, so it has to end with Reset or later tests would see its
 * values.
 */
#include "engine/platform/DeviceInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace Engine::Platform;

TEST(DeviceInfoTest, ReadsTheSystemFilesAndFallsBackToDefaults)
{
    std::map<std::string, std::string> files = {
        {"/proc/meminfo", "MemTotal:       16314352 kB\nMemFree:         1000 kB\n"},
        {"/etc/os-release", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"},
        {"/proc/cpuinfo", "processor\t: 0\nmodel name\t: Example CPU @ 3.0GHz\n"},
        {"/etc/machine-id", "0123456789abcdef0123456789abcdef\n"},
    };
    DeviceFactsSource source;
    // The map is captured by reference, so giving it new contents below changes what this same
    // source reads.
    source.ReadFile = [&](const char* path) -> std::optional<std::string> {
        const auto found = files.find(path);
        return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    source.Kernel = [] { return std::optional<std::string>("Linux 6.1.0 x86_64"); };
    source.ProcessorCount = [] { return 8; };

    const auto facts = DeviceInfo::Read(source);
    // 16314352 kB divided by 1024 is about 15931.98, so 15932 needs rounding to the nearest
    // megabyte; cutting off the fraction would give 15931.
    EXPECT_EQ(facts.SystemMemoryMegabytes, 15932);
    // The name comes from PRETTY_NAME, not NAME, without its quotes, and the kernel follows in
    // brackets.
    EXPECT_EQ(facts.OperatingSystem, "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0 x86_64)");
    EXPECT_EQ(facts.ProcessorType, "Example CPU @ 3.0GHz");
    EXPECT_EQ(facts.ProcessorCount, 8);
    EXPECT_EQ(facts.DeviceUniqueIdentifier, "0123456789abcdef0123456789abcdef");

    // A system that says nothing (or nonsense) gives the defaults.
    files = {{"/proc/meminfo", "MemTotal: lots\n"}, {"/proc/cpuinfo", "model name\t:\n"}};
    source.Kernel = [] { return std::optional<std::string>(); };
    source.ProcessorCount = [] { return 0; };
    // Memory that is not a number, an empty model name, absent files, no kernel and zero
    // processors must all end in defaults, not in zeros or empty text.
    EXPECT_EQ(DeviceInfo::Read(source), DeviceFacts{});
    EXPECT_EQ(DeviceInfo::Read(DeviceFactsSource{}), DeviceFacts{});
}

TEST(DeviceInfoTest, OverridesAndBackendReportsWithDefaultsForNonsense)
{
    DeviceFacts given;
    given.SystemMemoryMegabytes = 3000;
    given.OperatingSystem = "Android OS 13 / API-33";
    DeviceInfo::Override(given);
    EXPECT_EQ(DeviceInfo::Facts().SystemMemoryMegabytes, 3000);
    // A density of 0 and an empty device name are replaced by defaults, while the usable width is
    // taken and the overridden facts stay as they were.
    DeviceInfo::SetScreen(2400, 1080, 0.0f);
    DeviceInfo::SetGraphicsDeviceName("");
    EXPECT_EQ(DeviceInfo::Facts().ScreenWidth, 2400);
    EXPECT_EQ(DeviceInfo::Facts().ScreenDpi, DeviceFacts::DefaultScreenDpi);
    EXPECT_EQ(DeviceInfo::Facts().GraphicsDeviceName, DeviceFacts::DefaultGraphicsDeviceName);
    EXPECT_EQ(DeviceInfo::Facts().OperatingSystem, "Android OS 13 / API-33");
    DeviceInfo::Reset();
    // The real machine: whatever it says, every fact is filled.
    EXPECT_GT(DeviceInfo::Facts().SystemMemoryMegabytes, 0);
    EXPECT_FALSE(DeviceInfo::Facts().OperatingSystem.empty());
    EXPECT_GT(DeviceInfo::Facts().ProcessorCount, 0);
    DeviceInfo::Reset();
}

} // namespace
