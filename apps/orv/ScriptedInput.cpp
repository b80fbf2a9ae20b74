/*
 * Plays the parsed steps frame by frame and reports the result as pointers. Advance first lets
 * waits open their parts, then hands the other steps of open parts to Play, with the frame counted
 * from the part's start; Play changes the step's finger, the due pictures or the quit mark. Read
 * only copies the fingers out, so Advance has to come before it in a frame. _fingers and _reported
 * are indexed like the script's steps, _partStart by part.
 */
#include "apps/orv/ScriptedInput.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"

#include <algorithm>
#include <utility>

namespace Orv::App {

namespace {

// The frames a drag takes to move the finger to its place (fewer when the drag is shorter).
constexpr std::int64_t DragMoves = 4;

} // namespace

// The sizes come from _script, not from the parameter, which has been moved from by then; this
// works because _script is declared before the vectors. Two waits make three parts, 0 to 2.
ScriptedInput::ScriptedInput(InputScript script, Engine::Ui::UiSystem& ui, const Engine::Ui::IPointerSource* real)
    : _script(std::move(script)), _ui(ui), _real(real), _fingers(_script.Steps.size()),
      _reported(_script.Steps.size()), _partStart(static_cast<std::size_t>(_script.Waits()) + 1)
{
    _partStart[0] = 0;
}

std::optional<glm::vec2> ScriptedInput::CenterOf(std::size_t index)
{
    const ScriptStep& step = _script.Steps[index];
    Reported& reported = _reported[index];
    const char* again = step.Every > 0 ? " (said once for this step)" : "";
    Engine::Scene::GameObject* object = Engine::Ui::UiTestDriver::Find(step.Target);
    std::optional<Engine::Ui::UiRect> rect;
    if (object != nullptr) {
        _ui.Rebuild();
        rect = _ui.ScreenRectOf(*object);
    }
    // Each failed press raises _missed, but only a step's first one is logged: a tap of 0-20/10 on
    // an object that stays missing counts 3 and warns once.
    if (!rect) {
        ++_missed;
        if (!std::exchange(reported.Missing, true)) {
            Engine::Core::Log::Warning("orv: {} {} in frame {}: nothing on screen there to press{}", step.Origin,
                                       step.Target, _frame, again);
        }
        return std::nullopt;
    }
    const glm::vec2 center = rect->Center();
    // A finger presses whatever is on top; say so when that is not the object asked for.
    const auto hit = _ui.Raycast(center);
    // A hit on a child counts as the object. A covered press is logged once per step but still
    // carried out, and lands on what is on top.
    if ((!hit || hit->Object == nullptr || !hit->Object->GetTransform().IsChildOf(object->GetTransform())) &&
        !std::exchange(reported.Covered, true)) {
        Engine::Core::Log::Warning("orv: {} {} in frame {}: covered by '{}' there{}", step.Origin, step.Target, _frame,
                                   hit && hit->Object != nullptr ? hit->Object->Name() : std::string("nothing"), again);
    }
    return center;
}

void ScriptedInput::Play(std::size_t index, std::int64_t local)
{
    using Kind = ScriptStep::Kind;
    const ScriptStep& step = _script.Steps[index];
    Finger& finger = _fingers[index];
    switch (step.Action) {
    case Kind::Tap:
        finger.Active = false;
        if (step.ActsAt(local)) {
            if (const auto center = CenterOf(index)) {
                finger = Finger{true, false, true, *center, *center};
            }
        }
        break;
    case Kind::Hold:
    case Kind::Drag:
        if (local == step.From) {
            finger.Active = false;
            if (const auto center = CenterOf(index)) {
                finger = Finger{true, true, false, *center, *center};
            }
        } else if (!finger.Active) {
            // There is no finger to move or lift: the press found nothing, the step is not due
            // yet, or it is over.
            break;
        } else if (local > step.To) {
            finger.Active = false;
        } else if (local == step.To) {
            // The lift is reported for one frame with Down false before the finger goes: a hold of
            // 10-20 is down in frames 10 to 19, up in 20 and gone from 21.
            finger.Down = false;
        } else if (step.Action == Kind::Drag) {
            // A drag of 10-40 is a quarter of the way in frame 11 and at its full distance from
            // frame 14 on. ParseStep keeps To above From, so moves is at least 1.
            const std::int64_t moves = std::min(DragMoves, step.To - step.From);
            const float done = static_cast<float>(std::min(local - step.From, moves)) / static_cast<float>(moves);
            finger.Position = finger.Start + step.Delta * done;
        }
        break;
    case Kind::Shot:
        if (local == step.From) {
            _dueShots.push_back(step.Target);
        }
        break;
    case Kind::Quit:
        if (local == step.From) {
            _quitDue = true;
        }
        break;
    case Kind::Wait: break;
    }
}

void ScriptedInput::Advance(std::int64_t frame)
{
    _frame = frame;
    _dueShots.clear();
    // Waits in order: one whose part has begun looks for its object from that frame on.
    for (std::size_t index = 0; index < _script.Steps.size(); ++index) {
        const ScriptStep& step = _script.Steps[index];
        if (step.Action != ScriptStep::Kind::Wait) {
            continue;
        }
        auto& start = _partStart[static_cast<std::size_t>(step.Part)];
        const auto& previous = _partStart[static_cast<std::size_t>(step.Part) - 1];
        // A wait comes once. If the part before it began in frame 50, a wait with @ 10 looks from
        // frame 60 on. The part opens in this same call, so its steps for frame 0 play in the loop
        // below.
        if (!start && previous && frame >= *previous + step.From &&
            Engine::Ui::UiTestDriver::Find(step.Target) != nullptr) {
            start = frame;
            Engine::Core::Log::Info("orv: {}: {} came in frame {}", step.Origin, step.Target, frame);
        }
    }
    for (std::size_t index = 0; index < _script.Steps.size(); ++index) {
        // A part does not end when the next one opens: a hold begun before a wait goes on and is
        // lifted in its own time.
        const auto& start = _partStart[static_cast<std::size_t>(_script.Steps[index].Part)];
        if (start && _script.Steps[index].Action != ScriptStep::Kind::Wait) {
            Play(index, frame - *start);
        }
    }
}

void ScriptedInput::Read(std::vector<Engine::Ui::PointerState>& out) const
{
    out.clear();
    if (_real != nullptr) {
        _real->Read(out);
    }
    for (std::size_t index = 0; index < _fingers.size(); ++index) {
        const Finger& finger = _fingers[index];
        if (finger.Active) {
            // The id depends on the step's index alone, so it stays the same from press to lift;
            // the third step has 1002.
            out.push_back(Engine::Ui::PointerState{FirstPointerId + static_cast<int>(index), finger.Position, finger.Down,
                                                   finger.Tapped});
        }
    }
}

std::optional<std::string> ScriptedInput::Unfinished() const
{
    for (const ScriptStep& step : _script.Steps) {
        if (step.Action == ScriptStep::Kind::Wait && !_partStart[static_cast<std::size_t>(step.Part)]) {
            const auto& previous = _partStart[static_cast<std::size_t>(step.Part) - 1];
            return step.Origin + ": waited for " + step.Target +
                   (previous ? " from frame " + std::to_string(*previous + step.From) : std::string()) +
                   " and it never came";
        }
    }
    return std::nullopt;
}

} // namespace Orv::App
