/*
 * Turns the text of flags and script files into the list of steps a scripted run plays. Flags and
 * script lines share one parser, ParseStep, so both accept the same text for a step. Errors travel
 * back as strings, with nothing returned on success; reading stops at the first one, while steps
 * added earlier stay in the list. The wait counter carries on from line to line and gives script
 * steps the part their frames count from.
 */
#include "apps/orv/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace Orv::App {

namespace {

// The result points into the caller's text and must not outlive it. Cutting '\r' lets scripts with
// Windows line ends parse.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The whole text has to be a number: for "12x" from_chars stops at the x and the end check fails,
// though value already holds 12. A leading '+' and numbers too big for 64 bits are refused as
// well.
bool ReadInt(std::string_view text, std::int64_t& value)
{
    text = Trim(text);
    if (text.empty()) {
        return false;
    }
    const auto* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end;
}

bool ReadFloat(std::string_view text, float& value)
{
    text = Trim(text);
    if (text.empty()) {
        return false;
    }
    // from_chars for floats is missing from some standard libraries of this compiler's age.
    const std::string copy(text);
    std::size_t used = 0;
    try {
        value = std::stof(copy, &used);
    } catch (const std::exception&) {
        return false;
    }
    // stof reads "3px" as 3 and also accepts "inf" and "nan"; the length check refuses the first,
    // isfinite the others.
    return used == copy.size() && std::isfinite(value);
}

// "N", "N-M" or "N-M/K".
bool ReadFrames(std::string_view text, std::int64_t& from, std::int64_t& to, std::int64_t& every, bool& range)
{
    text = Trim(text);
    every = 0;
    range = false;
    const auto slash = text.find('/');
    if (slash != std::string_view::npos) {
        if (!ReadInt(text.substr(slash + 1), every) || every <= 0) {
            return false;
        }
        text = text.substr(0, slash);
    }
    // The dash that splits a range, not a minus sign in front of the first number.
    const auto dash = text.find('-', 1);
    // "-5" also ends up here, since the search for the dash skips the first character; it is read
    // as minus five and refused below. An interval without a range, such as "5/2", is refused too.
    if (dash == std::string_view::npos) {
        if (every != 0 || !ReadInt(text, from)) {
            return false;
        }
        to = from;
        return from >= 0;
    }
    range = true;
    return ReadInt(text.substr(0, dash), from) && ReadInt(text.substr(dash + 1), to) && from >= 0 && to >= from;
}

const char* Usage(ScriptStep::Kind kind)
{
    switch (kind) {
    case ScriptStep::Kind::Tap: return "tap PATH@FRAME (or PATH@FROM-TO/EVERY)";
    case ScriptStep::Kind::Hold: return "hold PATH@FROM-TO";
    case ScriptStep::Kind::Drag: return "drag PATH DX,DY@FROM-TO";
    case ScriptStep::Kind::Shot: return "shot FILE.png@FRAME";
    case ScriptStep::Kind::Wait: return "wait PATH (or PATH@FRAME)";
    case ScriptStep::Kind::Quit: return "quit@FRAME";
    }
    return "";
}

std::optional<ScriptStep::Kind> KindOf(std::string_view word)
{
    using Kind = ScriptStep::Kind;
    if (word == "tap") {
        return Kind::Tap;
    }
    if (word == "hold") {
        return Kind::Hold;
    }
    if (word == "drag") {
        return Kind::Drag;
    }
    if (word == "shot") {
        return Kind::Shot;
    }
    if (word == "wait") {
        return Kind::Wait;
    }
    if (word == "quit") {
        return Kind::Quit;
    }
    return std::nullopt;
}

} // namespace

// A tap of 10-40/15 acts in frames 10, 25 and 40. For a hold or drag this is true in the pressing
// frame only; the moves and the lift are worked out by ScriptedInput::Play.
bool ScriptStep::ActsAt(std::int64_t frame) const
{
    if (Action == Kind::Tap && Every > 0) {
        return frame >= From && frame <= To && (frame - From) % Every == 0;
    }
    return frame == From;
}

// Fills the step as it goes, so after an error it may be half written and callers drop it. Origin
// and Part are left to the callers, which know where the text came from.
std::optional<std::string> InputScript::ParseStep(std::string_view text, ScriptStep& step)
{
    using Kind = ScriptStep::Kind;
    text = Trim(text);
    // '@' ends the word as well, so "quit@30" needs no blank: the word is "quit" and the rest
    // "@30".
    const auto space = text.find_first_of(" \t@");
    const std::string_view word = text.substr(0, space);
    const auto kind = KindOf(word);
    if (!kind) {
        return "unknown step '" + std::string(word) + "': expected tap, hold, drag, shot, wait or quit";
    }
    step.Action = *kind;
    const std::string_view rest = space == std::string_view::npos ? std::string_view{} : Trim(text.substr(space));
    const std::string usage = std::string("expected ") + Usage(*kind);
    const auto at = rest.rfind('@');
    if (*kind == Kind::Wait && at == std::string_view::npos) {
        // Looks from the first frame of its part on.
        step.Target = std::string(rest);
        return rest.empty() ? std::optional<std::string>(usage) : std::nullopt;
    }
    if (at == std::string_view::npos) {
        return usage;
    }
    std::string_view subject = Trim(rest.substr(0, at));
    bool range = false;
    if (!ReadFrames(rest.substr(at + 1), step.From, step.To, step.Every, range)) {
        return usage + ", with frames of 0 or more";
    }
    switch (*kind) {
    case Kind::Tap:
        if (range && step.Every == 0) {
            return usage + ": a range of taps needs /EVERY";
        }
        break;
    case Kind::Hold:
    case Kind::Drag:
        // "5-5" passes ReadFrames but is refused here; Play relies on To being later than From
        // when it divides a drag into moves.
        if (!range || step.Every != 0 || step.To <= step.From) {
            return usage + ": the finger is lifted in a later frame than it is pressed";
        }
        break;
    case Kind::Wait:
    case Kind::Shot:
    case Kind::Quit:
        if (range) {
            return usage + ": one frame";
        }
        break;
    }
    if (*kind == Kind::Drag) {
        // The movement is what follows the last blank, so the path may contain blanks but DX,DY
        // may not: "Stick 80,-20" gives x 80 and y -20, while "Stick 80, -20" has no comma after
        // its last blank and is refused.
        const auto split = subject.find_last_of(" \t");
        const auto comma = split == std::string_view::npos ? std::string_view::npos : subject.find(',', split);
        if (comma == std::string_view::npos || !ReadFloat(subject.substr(split + 1, comma - split - 1), step.Delta.x) ||
            !ReadFloat(subject.substr(comma + 1), step.Delta.y)) {
            return usage + ": DX,DY are the pixels the finger moves (right and up)";
        }
        subject = Trim(subject.substr(0, split));
    }
    if (*kind == Kind::Quit) {
        if (!subject.empty()) {
            return usage;
        }
    } else if (subject.empty()) {
        return usage;
    }
    if (*kind == Kind::Shot) {
        std::string file(subject);
        // Only this copy is lowered, so "A.PNG" passes and keeps its spelling in Target. The
        // length test comes first, which keeps size() - 4 from wrapping around.
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
        if (file.size() < 5 || file.compare(file.size() - 4, 4, ".png") != 0) {
            return usage + ": pictures are written as PNG files";
        }
    }
    step.Target = std::string(subject);
    return std::nullopt;
}

std::optional<std::string> InputScript::AddFlag(std::string_view action, std::string_view value)
{
    ScriptStep step;
    const std::string text = std::string(action) + " " + std::string(value);
    if (auto error = ParseStep(text, step)) {
        return "--" + std::string(action) + " " + std::string(value) + ": " + *error;
    }
    if (step.Action == ScriptStep::Kind::Wait) {
        return "--" + std::string(action) + ": waits are written in scripts (--script FILE)";
    }
    step.Origin = "--" + std::string(action);
    // Flag steps count from the run's first frame, even when a script with waits is played too.
    step.Part = 0;
    Steps.push_back(std::move(step));
    return std::nullopt;
}

std::optional<std::string> InputScript::AddText(std::string_view text, const std::string& origin)
{
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::string_view content = line;
        // '#' cuts the line wherever it stands, so no path or file name in a script can contain
        // one.
        if (const auto hash = content.find('#'); hash != std::string_view::npos) {
            content = content.substr(0, hash);
        }
        if (Trim(content).empty()) {
            continue;
        }
        ScriptStep step;
        const std::string where = origin + ":" + std::to_string(number);
        if (auto error = ParseStep(content, step)) {
            return where + ": " + *error;
        }
        step.Origin = where;
        // The steps tap, wait, tap, wait get the parts 0, 1, 1, 2. A wait's part is therefore at
        // least 1, and ScriptedInput can look up the part before it with Part - 1.
        if (step.Action == ScriptStep::Kind::Wait) {
            ++_waits;
            // A wait starts the part it opens.
            step.Part = _waits;
        } else {
            step.Part = _waits;
        }
        Steps.push_back(std::move(step));
    }
    return std::nullopt;
}

std::optional<std::string> InputScript::AddFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in) {
        return file.string() + ": cannot read the script";
    }
    std::stringstream text;
    text << in.rdbuf();
    return AddText(text.str(), file.string());
}

bool InputScript::HasShots() const
{
    return std::any_of(Steps.begin(), Steps.end(), [](const ScriptStep& s) { return s.Action == ScriptStep::Kind::Shot; });
}

bool InputScript::HasQuit() const
{
    return std::any_of(Steps.begin(), Steps.end(), [](const ScriptStep& s) { return s.Action == ScriptStep::Kind::Quit; });
}

std::optional<std::int64_t> InputScript::LastFrame() const
{
    if (_waits > 0 || Steps.empty()) {
        return std::nullopt;
    }
    std::int64_t last = 0;
    for (const auto& step : Steps) {
        last = std::max(last, step.To);
    }
    return last;
}

} // namespace Orv::App
