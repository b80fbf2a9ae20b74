/*
 * Keeps one track per pointer and compares each frame's state with it to decide which events to
 * send. Process rebuilds the UI, steps each pointer it was given, then lifts and drops the tracks
 * whose pointer is missing. Step hit-tests and updates hover first, then calls Press, Move or
 * Release according to how the down state changed. Targets live in weak references between events,
 * because a handler may destroy objects. Text and keys take a separate path, to the focused input
 * field.
 */
#include "engine/ui/EventSystem.h"

#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiDispatch.h"
#include "engine/ui/UiSystem.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Engine::Ui {

namespace {

bool IsAtOrBelow(const Scene::GameObject* object, const Scene::GameObject& ancestor)
{
    for (const Scene::Transform* t = object != nullptr ? &object->GetTransform() : nullptr; t != nullptr; t = t->Parent()) {
        if (&t->GetGameObject() == &ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

void EventSystem::Process()
{
    _read.clear();
    // With no source the list stays empty, which lifts the pointers still known.
    if (_source != nullptr) {
        _source->Read(_read);
    }
    Process(_read);
}

void EventSystem::Process(std::span<const PointerState> pointers)
{
    // Hit testing needs this moment's tree: a list from before an object was removed would hand out
    // the removed object.
    _ui.Rebuild();
    for (Track& track : _tracks) {
        track.Seen = false;
    }
    for (const PointerState& pointer : pointers) {
        auto it = std::find_if(_tracks.begin(), _tracks.end(), [&](const Track& t) { return t.Id == pointer.Id; });
        if (it == _tracks.end()) {
            Track fresh;
            fresh.Id = pointer.Id;
            // Starting at the pointer's own position makes its first delta zero instead of a jump
            // from the origin.
            fresh.Position = pointer.Position;
            _tracks.push_back(fresh);
            it = std::prev(_tracks.end());
        }
        it->Seen = true;
        Step(*it, pointer);
    }
    // Pointers that went away: lift them where they were and leave what they hovered.
    for (std::size_t i = 0; i < _tracks.size();) {
        Track& track = _tracks[i];
        if (track.Seen) {
            ++i;
            continue;
        }
        if (track.Down) {
            // Hit still holds the result of the last step, so a pointer that vanishes over its
            // click target can still click.
            Release(track, glm::vec2(0.0f));
        }
        if (auto* hover = track.Hover.Get()) {
            PointerEventData data = Data(track, glm::vec2(0.0f));
            UiDispatch::Execute<IPointerExitHandler>(hover, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        }
        // The index stays put, since erasing shifts the next track into this place.
        _tracks.erase(_tracks.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void EventSystem::Step(Track& track, const PointerState& pointer)
{
    const glm::vec2 delta = pointer.Position - track.Position;
    track.Position = pointer.Position;
    const auto hit = _ui.Raycast(pointer.Position);
    track.Hit.Reset(hit ? hit->Object : nullptr);
    // Hover is settled before the press, so an object gets its enter event before its down event.
    UpdateHover(track);
    if (pointer.Down && !track.Down) {
        track.Down = true;
        Press(track);
    } else if (pointer.Down && track.Down) {
        Move(track, delta);
    } else if (!pointer.Down && track.Down) {
        Release(track, delta);
    } else if (!pointer.Down && pointer.Tapped) {
        // A pointer reported as tapped but not down gets its whole press and release in this one
        // step.
        track.Down = true;
        Press(track);
        Release(track, glm::vec2(0.0f));
    }
}

PointerEventData EventSystem::Data(const Track& track, glm::vec2 delta) const
{
    PointerEventData data;
    data.PointerId = track.Id;
    data.Position = track.Position;
    data.Delta = delta;
    data.PressPosition = track.PressPosition;
    data.Hit = track.Hit.Get();
    data.PointerPress = track.Press.Get();
    data.PointerDrag = track.Drag.Get();
    data.Dragging = track.Dragging;
    data.EligibleForClick = track.EligibleForClick;
    return data;
}

void EventSystem::UpdateHover(Track& track)
{
    // The nearest object that cares about hovering, whichever of the two it handles.
    Scene::GameObject* target = nullptr;
    for (Scene::GameObject* object = track.Hit.Get(); object != nullptr && target == nullptr;) {
        if (UiDispatch::Handles<IPointerEnterHandler>(*object) || UiDispatch::Handles<IPointerExitHandler>(*object)) {
            target = object;
        }
        Scene::Transform* parent = object->GetTransform().Parent();
        object = parent != nullptr ? &parent->GetGameObject() : nullptr;
    }
    Scene::GameObject* previous = track.Hover.Get();
    // Moving between children that ignore hovering keeps the same target, so it gets no exit and
    // enter pair.
    if (previous == target) {
        return;
    }
    PointerEventData data = Data(track, glm::vec2(0.0f));
    if (previous != nullptr) {
        UiDispatch::Execute<IPointerExitHandler>(previous, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    track.Hover.Reset(target);
    if (target != nullptr) {
        UiDispatch::Execute<IPointerEnterHandler>(target, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

void EventSystem::Press(Track& track)
{
    track.PressPosition = track.Position;
    track.Dragging = false;
    track.EligibleForClick = true;
    Scene::GameObject* hit = track.Hit.Get();

    // A press anywhere but on the focused field ends its editing.
    if (InputField* field = _focused.Get(); field != nullptr && !IsAtOrBelow(hit, field->GetGameObject())) {
        // Done before the down event, so a field that takes the focus in its own handler keeps it.
        SetFocused(nullptr);
    }

    Scene::GameObject* clickTarget = UiDispatch::FindHandler<IPointerClickHandler>(hit);
    Scene::GameObject* dragTarget = UiDispatch::FindHandler<IDragHandler>(hit);
    // Both targets are fixed now: later movement goes to this drag target, and a click must end on
    // this click target.
    track.ClickTarget.Reset(clickTarget);
    track.Drag.Reset(dragTarget);
    PointerEventData data = Data(track, glm::vec2(0.0f));
    Scene::GameObject* downTarget =
        UiDispatch::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // Falls back to the click handler, so an object without a down handler still counts as
    // pressed.
    track.Press.Reset(downTarget != nullptr ? downTarget : clickTarget);
}

void EventSystem::Move(Track& track, glm::vec2 delta)
{
    Scene::GameObject* drag = track.Drag.Get();
    if (drag == nullptr) {
        return;
    }
    // From a press at (100, 100), a move to (106, 108) covers exactly 10 pixels and starts a drag
    // at the default threshold.
    if (!track.Dragging && glm::length(track.Position - track.PressPosition) >= DragThreshold) {
        track.Dragging = true;
        PointerEventData data = Data(track, delta);
        UiDispatch::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // A drag taken by something else than what was pressed (a list under a button) cancels the press.
        if (Scene::GameObject* press = track.Press.Get(); press != nullptr && press != drag) {
            PointerEventData up = Data(track, delta);
            UiDispatch::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
            track.Press.Reset();
            // Only this takeover rules out the click; when one object is both pressed and dragged,
            // it can still be clicked after the drag.
            track.EligibleForClick = false;
        }
    }
    if (track.Dragging && (delta.x != 0.0f || delta.y != 0.0f)) {
        // Read again because a handler called above may have destroyed the object.
        if ((drag = track.Drag.Get()) != nullptr) {
            PointerEventData data = Data(track, delta);
            UiDispatch::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
        }
    }
}

void EventSystem::Release(Track& track, glm::vec2 delta)
{
    // Movement in the lifting frame still counts, so it can start or continue a drag before the up
    // event.
    if (delta.x != 0.0f || delta.y != 0.0f) {
        Move(track, delta);
    }
    track.Down = false;
    // Taken after the move and before the resets, so the up, click and end-drag handlers see the
    // final drag and click state.
    PointerEventData data = Data(track, glm::vec2(0.0f));
    if (Scene::GameObject* press = track.Press.Get()) {
        UiDispatch::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    }
    // The click handler is looked up again under the pointer; sliding off a button before lifting
    // finds another one, or none, and no click is sent.
    Scene::GameObject* clickNow = UiDispatch::FindHandler<IPointerClickHandler>(track.Hit.Get());
    if (track.EligibleForClick && clickNow != nullptr && clickNow == track.ClickTarget.Get()) {
        UiDispatch::Execute<IPointerClickHandler>(clickNow, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (track.Dragging) {
        if (Scene::GameObject* drag = track.Drag.Get()) {
            UiDispatch::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        }
    }
    track.Dragging = false;
    track.EligibleForClick = false;
    track.Press.Reset();
    track.ClickTarget.Reset();
    track.Drag.Reset();
}

bool EventSystem::IsPointerOver(const Scene::GameObject& object) const
{
    return std::any_of(_tracks.begin(), _tracks.end(), [&](const Track& t) { return IsAtOrBelow(t.Hit.Get(), object); });
}

bool EventSystem::IsPointerOverUi(int pointerId) const
{
    return std::any_of(_tracks.begin(), _tracks.end(), [&](const Track& t) {
        return (pointerId < 0 || t.Id == pointerId) && t.Hit.Get() != nullptr;
    });
}

void EventSystem::SetFocused(InputField* field)
{
    InputField* previous = _focused.Get();
    if (previous == field) {
        return;
    }
    // Switched before the callback, so code in OnFocusLost that asks for the focused field gets
    // the new one.
    _focused.Reset(field);
    if (previous != nullptr) {
        previous->OnFocusLost();
    }
}

void EventSystem::SendText(std::string_view utf8)
{
    if (InputField* field = _focused.Get(); field != nullptr && field->IsActiveAndEnabled()) {
        field->AppendText(utf8);
    }
}

void EventSystem::SendKey(UiKey key)
{
    InputField* field = _focused.Get();
    if (field == nullptr || !field->IsActiveAndEnabled()) {
        return;
    }
    switch (key) {
    case UiKey::Backspace: field->Backspace(); break;
    case UiKey::Enter:
    // Both keys just drop the focus, which reaches the field as OnFocusLost.
    case UiKey::Escape: SetFocused(nullptr); break;
    }
}

} // namespace Engine::Ui
