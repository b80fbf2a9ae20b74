#include "apps/orv/RunOptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Orv::App::RunOptions;

struct Parsed {
    std::optional<int> Exit;
    RunOptions Options;
    std::string Error;
};

Parsed Parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "orv");
    Parsed parsed;
    std::ostringstream out;
    std::ostringstream err;
    parsed.Exit = RunOptions::Parse(static_cast<int>(args.size()), args.data(), parsed.Options, out, err);
    parsed.Error = err.str();
    return parsed;
}

TEST(RunOptionsTest, FlagsThatCannotApplyToAHeadlessRunAreErrorsWithTheirReason)
{
    struct Case {
        std::vector<const char*> Args;
        std::string Reason;  // empty: the run goes ahead
    };
    const Case cases[] = {
        {{"--headless", "--screenshot", "x.png"}, "--headless draws nothing"},
        {{"--headless", "--width", "800"}, "a --headless run has none"},
        {{"--headless", "--height", "600"}, "a --headless run has none"},
        {{"--headless", "--frames", "10", "--scene", "2", "--verbose"}, ""},
        {{"--screenshot", "x.png", "--width", "800", "--height", "600"}, ""},
    };
    for (const auto& c : cases) {
        const Parsed parsed = Parse(c.Args);
        if (c.Reason.empty()) {
            EXPECT_FALSE(parsed.Exit.has_value()) << parsed.Error;
        } else {
            ASSERT_TRUE(parsed.Exit.has_value()) << c.Reason;
            EXPECT_NE(*parsed.Exit, 0);
            EXPECT_NE(parsed.Error.find(c.Reason), std::string::npos) << parsed.Error;
        }
    }
}

TEST(RunOptionsTest, ValuesReachTheOptionsAndBadValuesFail)
{
    const Parsed parsed = Parse({"--assets", "/opt/pack", "--data", "/tmp/d", "--scene", "2", "--verbose"});
    ASSERT_FALSE(parsed.Exit.has_value()) << parsed.Error;
    EXPECT_EQ(parsed.Options.AssetsDir, "/opt/pack");
    EXPECT_EQ(parsed.Options.DataDir, "/tmp/d");
    EXPECT_EQ(parsed.Options.Scene, 2);
    EXPECT_TRUE(parsed.Options.Verbose);
    EXPECT_FALSE(parsed.Options.SizeGiven);

    for (const auto& args : {std::vector<const char*>{"--frames", "-1"}, {"--width", "10"}, {"--no-such-flag"}}) {
        const Parsed bad = Parse(args);
        ASSERT_TRUE(bad.Exit.has_value()) << args.front();
        EXPECT_NE(*bad.Exit, 0) << args.front();
    }
    EXPECT_EQ(Parse({"--help"}).Exit, 0);

    const Parsed taps = Parse({"--tap", "Ui/Root/Button@300", "--tap", "A@B@0"});
    ASSERT_FALSE(taps.Exit.has_value()) << taps.Error;
    ASSERT_EQ(taps.Options.Taps.size(), 2u);
    EXPECT_EQ(taps.Options.Taps[0].Path, "Ui/Root/Button");
    EXPECT_EQ(taps.Options.Taps[0].Frame, 300);
    EXPECT_EQ(taps.Options.Taps[1].Path, "A@B") << "the frame follows the last @";
    for (const char* bad : {"Button", "Button@", "Button@-2", "@5", "Button@x"}) {
        const Parsed rejected = Parse({"--tap", bad});
        ASSERT_TRUE(rejected.Exit.has_value()) << bad;
        EXPECT_NE(rejected.Error.find("PATH@FRAME"), std::string::npos) << rejected.Error;
    }
}

} // namespace
