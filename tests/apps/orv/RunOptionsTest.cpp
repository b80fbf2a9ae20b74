/*
 * Checks how command-line arguments and script files become run options. Each test feeds arguments
 * through one helper, which returns the exit code, the filled options and the error text together,
 * and then looks at either the options or the reason for a refusal. The tables pair arguments with
 * a piece of the expected message, so rewording an error in the parser means changing it here too.
 * Script tests write their files to the test's temporary folder, apart from the last one, which
 * reads the scripts kept in the source tree.
 */
#include "apps/orv/RunOptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Orv::App::RunOptions;

// The result of one parse. An empty Exit means the run goes ahead with Options; a value is the
// code the program would end with, and Error then holds the text written for the user.
struct Parsed {
    std::optional<int> Exit;
    RunOptions Options;
    std::string Error;
};

// Puts a program name in front, since the parser gets an argument list laid out like main's, and
// captures both streams. Only the error text is kept; what goes to the normal output is dropped.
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
    // The first three rows mix --headless with flags that need a picture or a window. The last two
    // show that the same flags, or --headless with other ones, pass on their own.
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
            // An ASSERT, because the next line dereferences the exit code, which would be
            // undefined on an empty optional.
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
    // Neither --width nor --height was passed, so the size must not count as chosen by the user.
    EXPECT_FALSE(parsed.Options.SizeGiven);

    for (const auto& args : {std::vector<const char*>{"--frames", "-1"}, {"--width", "10"}, {"--no-such-flag"}}) {
        const Parsed bad = Parse(args);
        ASSERT_TRUE(bad.Exit.has_value()) << args.front();
        EXPECT_NE(*bad.Exit, 0) << args.front();
    }
    // Help ends the program successfully: the exit code is present and 0. An empty optional, which
    // means that the run goes on, would not compare equal to 0.
    EXPECT_EQ(Parse({"--help"}).Exit, 0);

    const Parsed taps = Parse({"--tap", "Ui/Root/Button@300", "--tap", "A@B@0"});
    ASSERT_FALSE(taps.Exit.has_value()) << taps.Error;
    ASSERT_EQ(taps.Options.Script.Steps.size(), 2u);
    EXPECT_EQ(taps.Options.Script.Steps[0].Target, "Ui/Root/Button");
    EXPECT_EQ(taps.Options.Script.Steps[0].From, 300);
    EXPECT_EQ(taps.Options.Script.Steps[1].Target, "A@B") << "the frame follows the last @";
    // In turn: no frame part, an empty frame, a negative frame, an empty path and a frame that is
    // not a number. Each must be answered with the expected form.
    for (const char* bad : {"Button", "Button@", "Button@-2", "@5", "Button@x"}) {
        const Parsed rejected = Parse({"--tap", bad});
        ASSERT_TRUE(rejected.Exit.has_value()) << bad;
        EXPECT_NE(rejected.Error.find("PATH@FRAME"), std::string::npos) << rejected.Error;
    }
}

TEST(RunOptionsTest, StepFlagsReadTheirTargetsFramesAndMovesOrSayWhatTheyExpect)
{
    using Kind = Orv::App::ScriptStep::Kind;
    struct Good {
        std::vector<const char*> Args;
        Kind Action;
        std::string Target;
        std::int64_t From, To, Every;
        glm::vec2 Delta;
    };
    // A tap range with /20 acts in frames 100, 120, 140 and 160. The space in "Canvas/Ability 0"
    // belongs to the path, while for a drag the last word before the @ is the movement. A shot has
    // a single frame, so From and To are equal.
    const Good good[] = {
        {{"--tap", "Canvas/Attack@100-160/20"}, Kind::Tap, "Canvas/Attack", 100, 160, 20, {0, 0}},
        {{"--hold", "Canvas/Ability 0@5-50"}, Kind::Hold, "Canvas/Ability 0", 5, 50, 0, {0, 0}},
        {{"--drag", "Canvas/Joystick -40.5,80 @ 10-200"}, Kind::Drag, "Canvas/Joystick", 10, 200, 0, {-40.5f, 80}},
        {{"--shot", "docs/fight.png@300"}, Kind::Shot, "docs/fight.png", 300, 300, 0, {0, 0}},
    };
    for (const auto& c : good) {
        const Parsed parsed = Parse(c.Args);
        ASSERT_FALSE(parsed.Exit.has_value()) << c.Args[1] << ": " << parsed.Error;
        ASSERT_EQ(parsed.Options.Script.Steps.size(), 1u);
        const auto& step = parsed.Options.Script.Steps[0];
        EXPECT_EQ(step.Action, c.Action) << c.Args[1];
        EXPECT_EQ(step.Target, c.Target) << c.Args[1];
        EXPECT_EQ(step.From, c.From) << c.Args[1];
        EXPECT_EQ(step.To, c.To) << c.Args[1];
        EXPECT_EQ(step.Every, c.Every) << c.Args[1];
        // Exact comparison works here because -40.5 and 80 have exact float representations.
        EXPECT_EQ(step.Delta, c.Delta) << c.Args[1];
    }

    struct Bad {
        const char* Flag;
        const char* Value;
        std::string Reason;
    };
    // Each row breaks one rule: a tap range without a step, a range running backwards, a step of
    // 0, a hold that is never released in a later frame, a drag whose movement is absent or
    // malformed, and a shot with the wrong file type or with a range.
    const Bad bad[] = {
        {"--tap", "Canvas/Attack@100-160", "needs /EVERY"},
        {"--tap", "Canvas/Attack@160-100/5", "frames of 0 or more"},
        {"--tap", "Canvas/Attack@10/0", "frames of 0 or more"},
        {"--hold", "Canvas/Ability@50", "lifted in a later frame"},
        {"--hold", "Canvas/Ability@50-50", "lifted in a later frame"},
        {"--drag", "Canvas/Joystick@10-20", "DX,DY are the pixels"},
        {"--drag", "Canvas/Joystick 0;80@10-20", "DX,DY are the pixels"},
        {"--drag", "Canvas/Joystick 0,up@10-20", "DX,DY are the pixels"},
        {"--shot", "docs/fight.jpg@30", "PNG files"},
        {"--shot", "a.png@30-40", "one frame"},
    };
    for (const auto& c : bad) {
        const Parsed parsed = Parse({c.Flag, c.Value});
        ASSERT_TRUE(parsed.Exit.has_value()) << c.Value;
        EXPECT_EQ(*parsed.Exit, 2) << c.Value;
        EXPECT_NE(parsed.Error.find(c.Reason), std::string::npos) << c.Value << ": " << parsed.Error;
        EXPECT_NE(parsed.Error.find(c.Flag), std::string::npos) << "the error names its flag: " << parsed.Error;
    }
}

TEST(RunOptionsTest, AScriptFileCountsFramesFromItsWaitsAndNamesTheLineOfAnError)
{
    // Kept in a named string because the argument list holds only the pointer from c_str(), which
    // must stay valid through the parse.
    const std::string file = ::testing::TempDir() + "orv-script-test.txt";
    {
        // The inner scope closes the stream, so the text is flushed to disk before the parser
        // opens the file.
        std::ofstream out(file);
        out << "# level 1\n"
               "shot start.png @ 2\n"
               "\n"
               "wait ScreenController/UiRoot/BattleScreen   # the level is on screen\n"
               "drag ScreenController/UiRoot/BattleScreen/Joystick 0,80 @ 10-200\n"
               "wait ScreenController/UiRoot/WinPopup @ 60\n"
               "shot win.png@30\n"
               "quit@31\n";
    }
    const Parsed parsed = Parse({"--script", file.c_str(), "--tap", "Canvas/Play@1"});
    ASSERT_FALSE(parsed.Exit.has_value()) << parsed.Error;
    const auto& script = parsed.Options.Script;
    // One tap from the flag and six from the file: the comment line and the blank line make no
    // step, but the waits and the quit do.
    ASSERT_EQ(script.Steps.size(), 7u);
    EXPECT_EQ(script.Waits(), 2);
    std::vector<int> parts;
    for (const auto& step : script.Steps) {
        parts.push_back(step.Part);
    }
    // Each wait opens a new part and already carries its number, so the two waits split the steps
    // into parts 0, 1 and 2.
    EXPECT_EQ(parts, (std::vector<int>{0, 0, 1, 1, 2, 2, 2})) << "the flag's tap first, then the file's lines";
    EXPECT_EQ(script.Steps[3].Origin, file + ":5");
    EXPECT_EQ(script.Steps[4].From, 60) << "a wait may start looking later in its part";
    EXPECT_EQ(parsed.Options.CaptureFrames(), 0) << "the picture run lasts until the script quits";

    {
        // Opening the file again truncates it, so only this broken script is left. Its bad line is
        // the third, after a blank one, and lacks the @.
        std::ofstream out(file);
        out << "tap A@1\n\n  tap B 3\n";
    }
    const Parsed broken = Parse({"--script", file.c_str()});
    ASSERT_TRUE(broken.Exit.has_value());
    EXPECT_NE(broken.Error.find(file + ":3: expected tap PATH@FRAME"), std::string::npos) << broken.Error;
    EXPECT_NE(Parse({"--script", "/no/such/script.txt"}).Error.find("cannot read the script"), std::string::npos);
    std::remove(file.c_str());
}

TEST(RunOptionsTest, ScriptedStepsThatCannotHappenInTheRunAreErrors)
{
    struct Case {
        std::vector<const char*> Args;
        std::string Reason;  // empty: the run goes ahead
    };
    const std::string waits = ::testing::TempDir() + "orv-waits.txt";
    {
        std::ofstream out(waits);
        // A wait can last any number of frames and nothing here quits, so this script has no end
        // of its own.
        out << "wait Canvas\nshot a.png@5\n";
    }
    // Frames count from 0, so --frames 100 ends with frame 99: a tap at 100 is refused and one at
    // 99 passes. For a range the last frame decides, hence the complaint about 120. The script
    // with a wait passes once --frames gives it an end.
    const Case cases[] = {
        {{"--headless", "--shot", "a.png@5"}, "--headless draws nothing"},
        {{"--frames", "100", "--tap", "A@100"}, "after the run's last frame 99 (--frames 100)"},
        {{"--frames", "100", "--drag", "A 1,0@10-120"}, "acts in frame 120"},
        {{"--script", waits.c_str()}, "needs an end: a quit step or --frames"},
        {{"--script", waits.c_str(), "--frames", "50"}, ""},
        {{"--headless", "--frames", "100", "--tap", "A@99", "--hold", "B@1-99"}, ""},
    };
    for (const auto& c : cases) {
        const Parsed parsed = Parse(c.Args);
        if (c.Reason.empty()) {
            EXPECT_FALSE(parsed.Exit.has_value()) << parsed.Error;
        } else {
            ASSERT_TRUE(parsed.Exit.has_value()) << c.Reason;
            EXPECT_NE(parsed.Error.find(c.Reason), std::string::npos) << parsed.Error;
        }
    }
    // The last step is in frame 70, and frames 0 to 70 make 71.
    EXPECT_EQ(Parse({"--shot", "a.png@40", "--tap", "A@70"}).Options.CaptureFrames(), 71) << "up to the last step";
    EXPECT_EQ(Parse({"--screenshot", "a.png"}).Options.CaptureFrames(), 1);
    EXPECT_EQ(Parse({"--screenshot", "a.png", "--frames", "30"}).Options.CaptureFrames(), 30);
    std::remove(waits.c_str());
}

// Only parses the scripts and starts no game, so it proves their syntax but not that the objects
// they name exist. Every entry of the folder is read as a script, including any other kind of file
// put there.
TEST(RunOptionsTest, TheShippedPlayScriptsRead)
{
    const std::filesystem::path folder = std::filesystem::path(ORV_SOURCE_DIR) / "docs" / "play";
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string file = entry.path().string();
        const Parsed parsed = Parse({"--scene", "3", "--script", file.c_str()});
        EXPECT_FALSE(parsed.Exit.has_value()) << parsed.Error;
        EXPECT_FALSE(parsed.Options.Script.Empty()) << file;
        ++scripts;
    }
    // Without a minimum, an empty folder would pass with the loop never having run.
    EXPECT_GE(scripts, 2);
}

} // namespace
