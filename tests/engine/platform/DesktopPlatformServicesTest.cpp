/*
 * Checks the desktop platform services through the hooks given to their constructor, so no browser
 * opens and no application quits. The recording services run beside the desktop ones where both
 * must accept the same addresses. Network state comes from a folder of interface files and program
 * lookup from a path string, both supplied by the tests, so the answers do not depend on the
 * machine.
 */
#include "engine/platform/DesktopPlatformServices.h"
#include "engine/platform/RecordingPlatformServices.h"

#include <gtest/gtest.h>
#include "engine/core/Log.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Engine::Platform;

TEST(PlatformServicesTest, OnlyHttpAndHttpsAddressesOpen)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/a?b=c#d", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {"example.org", false},
        {"", false},
    };
    std::vector<std::string> opened;
    DesktopPlatformServices desktop({.Quit = {}, .TargetFrameRateChanged = {}, .OpenInBrowser = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    }});
    RecordingPlatformServices fake;
    for (const auto& [url, allowed] : cases) {
        EXPECT_EQ(desktop.OpenUrl(url), allowed) << url;
        EXPECT_EQ(fake.OpenUrl(url), allowed) << url;
    }
    // Three of the twelve addresses are allowed, and refused ones never reach the browser hook.
    // The recorder keeps the same three as opened but counts all twelve as attempted.
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_EQ(fake.OpenedUrls, opened);
    EXPECT_EQ(fake.AttemptedUrls.size(), std::size(cases));
}

TEST(PlatformServicesTest, WithoutXdgOpenALinkFailsAndSaysWhy)
{
    const auto folder = std::filesystem::temp_directory_path() / ("orv-no-xdg-open-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Engine::Core::LogCapture log;
    // The browser hook searches a path of one folder, still empty at this point, so an xdg-open
    // installed on the machine cannot be found.
    DesktopPlatformServices desktop({.Quit = {},
                                     .TargetFrameRateChanged = {},
                                     .OpenInBrowser = DesktopPlatformServices::SystemBrowser(folder.string())});
    EXPECT_FALSE(desktop.OpenUrl("https://example.org/terms"));
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Warning, "xdg-open is not installed")) << log.Entries().size();

    // Found on the path only as an executable file.
    std::ofstream(folder / "xdg-open") << "#!/bin/sh\n";
    // A file made by ofstream has no execute permission, so the name alone is not enough. The
    // search must also get past a missing folder and the empty entry between the two colons.
    EXPECT_EQ(DesktopPlatformServices::FindProgram("xdg-open", "/nowhere::" + folder.string()), "");
    std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
    EXPECT_EQ(DesktopPlatformServices::FindProgram("xdg-open", "/nowhere::" + folder.string()),
              (folder / "xdg-open").string());
    std::filesystem::remove_all(folder);
}

TEST(PlatformServicesTest, QuitAndFrameRateReachTheApplication)
{
    int quits = 0;
    int rate = 0;
    DesktopPlatformServices desktop({.Quit = [&] { ++quits; }, .TargetFrameRateChanged = [&](int fps) { rate = fps; },
                                     .OpenInBrowser = {}});
    EXPECT_EQ(desktop.TargetFrameRate(), TargetFrameRateDefault);
    desktop.SetTargetFrameRate(30);
    EXPECT_EQ(rate, 30);
    // Zero selects the default, and the hook is told the resolved rate, not the 0 that was passed
    // in.
    desktop.SetTargetFrameRate(0);
    EXPECT_EQ(rate, TargetFrameRateDefault);
    EXPECT_EQ(desktop.TargetFrameRate(), TargetFrameRateDefault);
    desktop.Quit();
    EXPECT_EQ(quits, 1);
    desktop.SetSleepTimeout(SleepTimeoutNeverSleep);
    EXPECT_EQ(desktop.SleepTimeout(), SleepTimeoutNeverSleep);
}

TEST(PlatformServicesTest, HapticsAreRecordedOnlyWhenEnabled)
{
    RecordingPlatformServices fake;
    fake.PlayHaptic(HapticKind::LightImpact);
    fake.SetHapticsEnabled(false);
    fake.PlayHaptic(HapticKind::HeavyImpact);
    EXPECT_EQ(fake.Haptics, std::vector<HapticKind>{HapticKind::LightImpact});

    // No hook is set here: haptic requests are counted without one, and the request made after
    // switching haptics off leaves the count at 1.
    DesktopPlatformServices desktop({});
    desktop.PlayHaptic(HapticKind::Success);
    desktop.SetHapticsEnabled(false);
    desktop.PlayHaptic(HapticKind::Success);
    EXPECT_EQ(desktop.HapticRequests(), 1);
}

TEST(PlatformServicesTest, ReachabilityFollowsTheInterfacesThatAreUp)
{
    const auto root = std::filesystem::temp_directory_path() / "orv_platform_net_test";
    std::filesystem::remove_all(root);
    const auto setInterface = [&](const std::string& name, const std::string& state) {
        std::filesystem::create_directories(root / name);
        std::ofstream(root / name / "operstate") << state << "\n";
    };
    // The services are built before the folder exists and see each later change, so the state has
    // to be read again on every call. A missing folder means not reachable.
    DesktopPlatformServices desktop({}, root.string());
    EXPECT_EQ(desktop.Reachability(), NetworkReachability::NotReachable);
    setInterface("lo", "unknown");
    setInterface("eth0", "down");
    // Neither lo in state "unknown" nor an eth0 that is down counts as a connection.
    EXPECT_EQ(desktop.Reachability(), NetworkReachability::NotReachable);
    setInterface("wwan0", "up");
    EXPECT_EQ(desktop.Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    setInterface("eth0", "up");
    // With wwan0 and eth0 both up, the local network takes precedence over the carrier.
    EXPECT_EQ(desktop.Reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    std::filesystem::remove_all(root);
}

TEST(PlatformServicesTest, LocaleTagsFromPosixNames)
{
    // The part from the dot or the at sign on is dropped and the underscore becomes a hyphen, so
    // sr_RS@latin gives sr-RS. "C" and an empty name carry no language and give en.
    EXPECT_EQ(LocaleTagFromPosix("de_DE.UTF-8"), "de-DE");
    EXPECT_EQ(LocaleTagFromPosix("fr"), "fr");
    EXPECT_EQ(LocaleTagFromPosix("sr_RS@latin"), "sr-RS");
    EXPECT_EQ(LocaleTagFromPosix("C.UTF-8"), "en");
    EXPECT_EQ(LocaleTagFromPosix(""), "en");
}

} // namespace
