/*
 * Reads the command line into RunOptions and refuses combinations that cannot run. Parse works in
 * a fixed order: CLI11 fills the plain options, the step flags and then the script file are added
 * to Script, and Conflict checks the finished result. CaptureFrames is asked later, by a run that
 * draws offscreen, and counts on Conflict having ruled out a waiting script without an end.
 */
#include "apps/orv/RunOptions.h"

#include <CLI/CLI.hpp>

#include <iterator>
#include <ostream>
#include <utility>
#include <vector>

namespace Orv::App {

std::optional<std::string> RunOptions::Conflict() const
{
    if (Headless && !Screenshot.empty()) {
        return "--screenshot draws a picture and --headless draws nothing; drop --headless (a screenshot needs "
               "no display)";
    }
    if (Headless && Script.HasShots()) {
        return "shot steps draw pictures and --headless draws nothing; drop --headless (a picture needs no display)";
    }
    if (Headless && SizeGiven) {
        return "--width and --height size the window and a --headless run has none";
    }
    if (Frames > 0) {
        for (const auto& step : Script.Steps) {
            // Frames run from 0 to Frames - 1: with --frames 30 a step in frame 29 fits and one in
            // frame 30 does not. To is tested rather than From, so a hold whose lift would come
            // too late is refused as well. Steps after a wait are left out because the start of
            // their part is not known yet.
            if (step.Part == 0 && step.Action != ScriptStep::Kind::Wait && step.To >= Frames) {
                return step.Origin + " " + step.Target + " acts in frame " + std::to_string(step.To) +
                       ", after the run's last frame " + std::to_string(Frames - 1) + " (--frames " +
                       std::to_string(Frames) + ")";
            }
        }
    }
    const bool capture = !Screenshot.empty() || Script.HasShots();
    // CaptureFrames gives 0 for such a script, which sets no frame limit, and offscreen there is
    // no window for a player to close.
    if (capture && Frames == 0 && Script.Waits() > 0 && !Script.HasQuit()) {
        return "a script that waits and draws pictures offscreen needs an end: a quit step or --frames";
    }
    return std::nullopt;
}

std::int64_t RunOptions::CaptureFrames() const
{
    if (Frames > 0) {
        return Frames;
    }
    if (const auto last = Script.LastFrame()) {
        // Frames count from 0, so a shot in frame 30 needs 31 frames.
        return *last + 1;
    }
    // No last frame means either waits, where the script's quit ends the run, or no steps at all,
    // where a plain --screenshot needs one frame.
    return Script.Waits() > 0 ? 0 : 1;
}

std::optional<int> RunOptions::Parse(int argc, const char* const* argv, RunOptions& options, std::ostream& out,
                                     std::ostream& err)
{
    CLI::App cli{"orv: a 3D action and tower-defence game"};
    cli.add_flag("--headless", options.Headless, "Run the frame loop without a window, renderer or audio device");
    cli.add_flag("--verbose", options.Verbose, "Log the debug lines too (each step of start-up and consent)");
    cli.add_option("--frames", options.Frames, "Stop after this many frames (0: run until quit)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--data", options.DataDir, "Folder for preferences and local data (default: $XDG_DATA_HOME/orv)");
    cli.add_option("--assets", options.AssetsDir,
                   "The content pack's folder (default: assets/ beside the binary, ../share/orv/assets, then the "
                   "source tree it was built from)");
    cli.add_option("--screenshot", options.Screenshot,
                   "Render --frames frames (default 1, or up to a script's last step) offscreen and write the last one "
                   "to this PNG file");
    cli.add_option("--scene", options.Scene,
                   "Boot this scene of the build list: 0 bootstrap (loading and consent), 1 lobby, 2 global map, "
                   "3-5 levels 1-3")
        ->check(CLI::NonNegativeNumber);
    auto* width = cli.add_option("--width", options.Width, "Window width in pixels")->check(CLI::Range(64, 8192));
    auto* height = cli.add_option("--height", options.Height, "Window height in pixels")->check(CLI::Range(64, 8192));
    // Scripted steps: each flag's text is what a script line has after its word.
    const std::pair<const char*, const char*> stepFlags[] = {
        {"tap", "PATH@FRAME or PATH@FROM-TO/EVERY: tap the UI object at PATH (from a scene root, as the tests name "
                "it) in that frame, or every EVERY frames from FROM to TO; repeatable"},
        {"hold", "PATH@FROM-TO: press the UI object at PATH in frame FROM and lift the finger in frame TO; repeatable"},
        {"drag", "'PATH DX,DY@FROM-TO': press at PATH in frame FROM, move the finger DX,DY pixels (right, up), hold "
                 "it there and lift it in frame TO (the joystick pushed one way); repeatable"},
        {"shot", "FILE.png@FRAME: write the picture of that frame to FILE.png (drawn offscreen, like --screenshot); "
                 "repeatable"},
    };
    // One list per flag, at the same index as in stepFlags; a vector makes the flag repeatable.
    // Order is kept within a flag but not between flags: taps are added first, then holds, drags
    // and shots.
    std::vector<std::string> stepValues[std::size(stepFlags)];
    for (std::size_t i = 0; i < std::size(stepFlags); ++i) {
        cli.add_option(std::string("--") + stepFlags[i].first, stepValues[i], stepFlags[i].second);
    }
    std::string script;
    cli.add_option("--script", script,
                   "Play the steps of this file, one a line: tap, hold, drag and shot as their flags, 'wait PATH' (the "
                   "frames of later steps count from the frame the UI object at PATH came) and 'quit@FRAME'");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help arrives here too, as an exception; CLI11 prints the help to out and returns 0 for
        // it.
        return cli.exit(error, out, err);
    }
    // Counted rather than compared with the defaults, so that --width 1280 is also seen as given.
    options.SizeGiven = width->count() > 0 || height->count() > 0;
    for (std::size_t i = 0; i < std::size(stepFlags); ++i) {
        for (const auto& value : stepValues[i]) {
            if (const auto error = options.Script.AddFlag(stepFlags[i].first, value)) {
                err << "orv: " << *error << "\n";
                return 2;
            }
        }
    }
    if (!script.empty()) {
        if (const auto error = options.Script.AddFile(script)) {
            err << "orv: " << *error << "\n";
            return 2;
        }
    }
    // Has to come last: Conflict reads SizeGiven and the complete list of steps.
    if (const auto conflict = options.Conflict()) {
        err << "orv: " << *conflict << "\n";
        return 2;
    }
    return std::nullopt;
}

} // namespace Orv::App
