#include "apps/orv/RunOptions.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace Orv::App {

std::optional<std::string> RunOptions::Conflict() const
{
    if (Headless && !Screenshot.empty()) {
        return "--screenshot draws a picture and --headless draws nothing; drop --headless (a screenshot needs "
               "no display)";
    }
    if (Headless && SizeGiven) {
        return "--width and --height size the window and a --headless run has none";
    }
    return std::nullopt;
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
                   "Render --frames frames (default 1) offscreen and write the last one to this PNG file");
    cli.add_option("--scene", options.Scene,
                   "Boot this scene of the build list: 0 bootstrap (loading and consent), 1 lobby, 2 global map, "
                   "3-5 levels 1-3")
        ->check(CLI::NonNegativeNumber);
    auto* width = cli.add_option("--width", options.Width, "Window width in pixels")->check(CLI::Range(64, 8192));
    auto* height = cli.add_option("--height", options.Height, "Window height in pixels")->check(CLI::Range(64, 8192));
    std::vector<std::string> taps;
    cli.add_option("--tap", taps,
                   "PATH@FRAME: tap the UI object at PATH (from the UI root, as the tests name it) in frame FRAME; "
                   "repeatable, for screenshots of a flow");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return cli.exit(error, out, err);
    }
    options.SizeGiven = width->count() > 0 || height->count() > 0;
    for (const auto& tap : taps) {
        const auto at = tap.rfind('@');
        std::int64_t frame = -1;
        try {
            frame = at == std::string::npos ? -1 : std::stoll(tap.substr(at + 1));
        } catch (const std::exception&) {
            frame = -1;
        }
        if (at == 0 || frame < 0) {
            err << "orv: --tap " << tap << ": expected PATH@FRAME with a frame of 0 or more\n";
            return 2;
        }
        options.Taps.push_back(Tap{tap.substr(0, at), frame});
    }
    if (const auto conflict = options.Conflict()) {
        err << "orv: " << *conflict << "\n";
        return 2;
    }
    return std::nullopt;
}

} // namespace Orv::App
