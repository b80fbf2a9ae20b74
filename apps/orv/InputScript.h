#pragma once

// A scripted play of `orv`: finger input on UI objects and pictures at given frames, from flags or from a
// script file, so a level can be played without anyone at the window.
//
// One step a line in a script, the same text after a flag's name ("--drag" takes what a "drag" line has):
//   tap PATH @ FRAMES        press and release at the centre of the UI object at PATH; FRAMES is N, or
//                            N-M/K for a tap every K frames from N to M
//   hold PATH @ N-M          press at its centre in frame N, keep the finger there, lift it in frame M
//   drag PATH DX,DY @ N-M    press at its centre in N, move DX,DY pixels (right and up) over the next
//                            frames, hold there, lift in M: a joystick pushed in a direction, an aimed shot
//   shot FILE @ N            write the picture of frame N to the PNG file FILE
//   wait PATH [@ N]          (scripts only) wait until the UI object at PATH is active, looking from frame N
//                            of the part before it (0 without @); the frames of the steps after it count
//                            from the frame it came. "wait StartWave @ 10" after a tap on it waits for its
//                            next showing.
//   quit @ N                 end the run in frame N
// PATH runs from a scene root as the tests name objects ("ScreenController/UiRoot/BattleScreen/Joystick").
// Frames count from 0, the first frame of the run, or from the last wait before the step. '#' starts a
// comment; blank lines are skipped.
#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::App {

struct ScriptStep {
    enum class Kind { Tap, Hold, Drag, Shot, Wait, Quit };

    Kind Action = Kind::Tap;
    std::string Target;  // the UI path, or the PNG file of a shot
    glm::vec2 Delta{0.0f};
    std::int64_t From = 0;
    std::int64_t To = 0;     // the last frame of a hold, drag or repeated tap (From for a single one)
    std::int64_t Every = 0;  // repeated taps: frames between two (0: once)
    int Part = 0;            // the number of waits before the step
    std::string Origin;      // where it was written ("--tap", "play.txt:12"), for messages

    // True when the step acts in this frame of its part.
    bool ActsAt(std::int64_t frame) const;
};

class InputScript {
public:
    std::vector<ScriptStep> Steps;

    // Reads one step's text ("tap Canvas/Play @ 30"); an error says what is wrong with it.
    static std::optional<std::string> ParseStep(std::string_view text, ScriptStep& step);
    // Adds the step of a flag: `action` is the flag's name without its dashes, `value` what followed it.
    std::optional<std::string> AddFlag(std::string_view action, std::string_view value);
    // Adds every step of a script file; an error names the file and the line.
    std::optional<std::string> AddFile(const std::filesystem::path& file);
    // Adds the lines of a script (the file's text); `origin` names it in errors.
    std::optional<std::string> AddText(std::string_view text, const std::string& origin);

    bool Empty() const { return Steps.empty(); }
    bool HasShots() const;
    bool HasQuit() const;
    int Waits() const { return _waits; }
    // The last frame any step of the run acts in, when every step counts from the start; nothing when a
    // wait makes it unknown or there is no step.
    std::optional<std::int64_t> LastFrame() const;

private:
    int _waits = 0;
};

} // namespace Orv::App
