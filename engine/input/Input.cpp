/*
 * Turns the pointer events queued since the last update into one frame's touch list and primary
 * pointer state. The reporting calls only append to the queue; Update ages last frame's touches,
 * replays the queue in arrival order, empties it and then works out the movement. _touches and
 * _previousPositions run in parallel, so an entry must be added to or erased from both together.
 */
#include "engine/input/Input.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace Engine::Input {

void Input::Install(Engine::Core::FrameLoop& loop)
{
    // Once per frame however often it was installed: a second update would swallow this frame's taps.
    loop.Add(
        Engine::Core::FramePhase::Input,
        [] {
            if (Core::Time::FrameCount() == _lastFrame) {
                return;
            }
            _lastFrame = Core::Time::FrameCount();
            Update();
        },
        -100);
}

void Input::Reset()
{
    _queue.clear();
    _touches.clear();
    _previousPositions.clear();
    _primaryDown = _primaryHeld = _primaryUp = false;
    _primaryId = -1;
    _primaryPosition = glm::vec2{0.0f};
    _lastFrame = -1;
}

void Input::PointerDown(int id, const glm::vec2& position) { _queue.push_back({Kind::Down, id, position}); }
void Input::PointerMove(int id, const glm::vec2& position) { _queue.push_back({Kind::Move, id, position}); }
void Input::PointerUp(int id, const glm::vec2& position) { _queue.push_back({Kind::Up, id, position}); }
void Input::PointerCancel(int id) { _queue.push_back({Kind::Cancel, id, glm::vec2{0.0f}}); }
void Input::Hover(const glm::vec2& position) { _queue.push_back({Kind::Hover, -1, position}); }

Touch Input::GetTouch(int index)
{
    // An index out of range gives a default Touch, whose phase reads Began, so compare with
    // TouchCount() instead of testing the result.
    if (index < 0 || index >= TouchCount()) {
        return Touch{};
    }
    return _touches[static_cast<std::size_t>(index)];
}

void Input::Update()
{
    // Fingers that ended last frame are gone; the others start the frame as stationary.
    for (std::size_t i = 0; i < _touches.size();) {
        // Erasing slides the next touch into slot i, so i advances only when the touch is kept.
        if (_touches[i].Phase == TouchPhase::Ended || _touches[i].Phase == TouchPhase::Canceled) {
            _touches.erase(_touches.begin() + static_cast<std::ptrdiff_t>(i));
            _previousPositions.erase(_previousPositions.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            _touches[i].Phase = TouchPhase::Stationary;
            _previousPositions[i] = _touches[i].Position;
            ++i;
        }
    }
    _primaryDown = false;
    _primaryUp = false;
    auto find = [](int id) {
        return std::find_if(_touches.begin(), _touches.end(), [id](const Touch& t) { return t.FingerId == id; });
    };
    for (const Event& event : _queue) {
        // Looked up again for each event, because the push_back of an earlier Down can invalidate
        // iterators.
        auto touch = find(event.Id);
        switch (event.Type) {
        case Kind::Hover:
            if (_primaryId < 0) {
                _primaryPosition = event.Position;
            }
            break;
        case Kind::Down:
            if (touch == _touches.end()) {
                _touches.push_back(Touch{event.Id, event.Position, glm::vec2{0.0f}, TouchPhase::Began});
                _previousPositions.push_back(event.Position);
            }
            // Later fingers do not take over a held primary, and when it lifts, only a new Down
            // claims the role.
            if (_primaryId < 0) {
                _primaryId = event.Id;
                _primaryDown = true;
                _primaryHeld = true;
                _primaryPosition = event.Position;
            }
            break;
        case Kind::Move:
            if (touch != _touches.end() && touch->Phase != TouchPhase::Ended && touch->Phase != TouchPhase::Canceled) {
                touch->Position = event.Position;
                // A touch that began this frame stays Began even if it moves; the movement still
                // shows in DeltaPosition.
                if (touch->Phase != TouchPhase::Began) {
                    touch->Phase = TouchPhase::Moved;
                }
            }
            if (event.Id == _primaryId) {
                _primaryPosition = event.Position;
            }
            break;
        case Kind::Up:
        case Kind::Cancel:
            if (touch != _touches.end()) {
                // A Cancel is queued with a zero position, so the last known one is kept.
                if (event.Type == Kind::Up) {
                    touch->Position = event.Position;
                }
                touch->Phase = event.Type == Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            }
            if (event.Id == _primaryId) {
                if (event.Type == Kind::Up) {
                    _primaryPosition = event.Position;
                }
                // A press and release within one update leaves both _primaryDown and _primaryUp
                // true and _primaryHeld false, so a quick tap is still seen.
                _primaryUp = true;
                _primaryHeld = false;
                _primaryId = -1;
            }
            break;
        }
    }
    _queue.clear();
    for (std::size_t i = 0; i < _touches.size(); ++i) {
        // Net movement over the frame: from (10, 10) through (14, 10) to (13, 12) gives (3, 2).
        _touches[i].DeltaPosition = _touches[i].Position - _previousPositions[i];
        if (_touches[i].Phase == TouchPhase::Stationary && _touches[i].DeltaPosition != glm::vec2{0.0f}) {
            _touches[i].Phase = TouchPhase::Moved;
        }
    }
}

} // namespace Engine::Input
