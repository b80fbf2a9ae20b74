/*
 * Places child tweens and callbacks on one timeline and drives them from Render by the sequence's
 * own loop time. The building calls place items and lengthen _duration, which is also where the
 * next Append goes. Items run in the order they were added, not by start time, when one step
 * reaches several.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

namespace Engine::Tween {

void Sequence::Grow(float end)
{
    if (end > _duration) {
        _duration = end;
    }
}

void Sequence::Add(float at, const std::shared_ptr<Tween>& tween)
{
    // A tween belongs to one sequence at most; a rejected one leaves the duration and _lastStart
    // untouched.
    if (!tween || tween.get() == this || tween->_inSequence) {
        return;
    }
    tween->_inSequence = true;
    _lastStart = at;
    // An endless child counts as a single loop, or the sequence would have no finite end.
    Grow(at + tween->Delay() + (tween->_loops < 0 ? tween->Duration() : tween->TotalDuration()));
    _items.push_back(Item{at, tween, {}, false});
}

Sequence& Sequence::Append(const std::shared_ptr<Tween>& tween)
{
    Add(_duration, tween);
    return *this;
}

Sequence& Sequence::Join(const std::shared_ptr<Tween>& tween)
{
    // Starts with the last added tween: after appending 1 second at 2, a joined 0.5 second tween
    // runs from 2 to 2.5 and the end stays at 3. Intervals and callbacks do not move that start.
    Add(_lastStart, tween);
    return *this;
}

Sequence& Sequence::Insert(float at, const std::shared_ptr<Tween>& tween)
{
    Add(std::max(0.0f, at), tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    Grow(_duration + std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback)
{
    return InsertCallback(_duration, std::move(callback));
}

Sequence& Sequence::InsertCallback(float at, Callback callback)
{
    at = std::max(0.0f, at);
    Grow(at);
    _items.push_back(Item{at, nullptr, std::move(callback), false});
    return *this;
}

void Sequence::Render(float loopTime)
{
    // A new loop replays callbacks and restarts children from their beginnings.
    if (loopTime < _lastTime) {
        for (Item& item : _items) {
            item.Called = false;
            if (item.Child && item.Child->IsStarted()) {
                // Clearing the flag lets the loop below drive the child again.
                item.Child->_complete = false;
                item.Child->Goto(0.0f);
            }
        }
    }
    _lastTime = loopTime;
    for (Item& item : _items) {
        if (item.Child) {
            // The child's time excludes its delay: start 2, delay 0.5 and loop time 3 give 0.5.
            const float local = loopTime - item.Start - item.Child->Delay();
            if (local >= 0.0f && item.Child->IsActive() && !item.Child->IsComplete()) {
                item.Child->Goto(local);
            }
        } else if (!item.Called && loopTime >= item.Start && item.Call) {
            // Marked before the call, so a callback that leads back into Render is not run twice.
            item.Called = true;
            item.Call();
        }
    }
}

} // namespace Engine::Tween
