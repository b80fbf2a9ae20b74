#pragma once

#include "apps/orv/InputScript.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace Orv::App {

// The flags of `orv`. A flag that cannot apply to the run asked for (a screenshot or a window size with
// --headless, a scripted step after the run's last frame) is an error with its reason, never silently ignored.
struct RunOptions {
    bool Headless = false;
    bool Verbose = false;
    std::int64_t Frames = 0;
    std::string DataDir;
    std::string AssetsDir;
    std::string Screenshot;
    int Scene = 0;
    int Width = 1280;
    int Height = 720;
    bool SizeGiven = false;
    // Scripted fingers and pictures (--tap, --hold, --drag, --shot, --script): see InputScript.h.
    InputScript Script;

    // Why these options cannot run together; empty when they can.
    std::optional<std::string> Conflict() const;
    // The frames a run that draws pictures offscreen lasts: --frames, else up to the script's last step (or
    // its quit), at least one; 0 means until the script quits.
    std::int64_t CaptureFrames() const;

    // Reads the command line into `options`. Returns an exit code when the run ends here: 0 after --help,
    // non-zero after an error (written to `err` with its reason); nothing when the game should run.
    static std::optional<int> Parse(int argc, const char* const* argv, RunOptions& options, std::ostream& out,
                                    std::ostream& err);
};

} // namespace Orv::App
