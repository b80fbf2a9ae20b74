/*
 * Turns path requests into one claimed current path and tells the agent and the callbacks about
 * it. StartPath and CancelSearch talk to Navigation's queue; Complete or Fail later settles the
 * outcome, replacing or clearing the current path. The path pointer is used only while _epoch
 * matches Navigation's, so a path from an earlier epoch is neither returned nor released. Removing
 * a callback during delivery only empties its entry; the list shrinks once the outermost delivery
 * ends.
 */
#include "engine/nav/PathSearcher.h"

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/Path.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"

#include <algorithm>

namespace Engine::Nav {

bool PathSearcher::StartPath(const glm::vec3& start, const glm::vec3& end)
{
    if (!IsActiveAndEnabled()) {
        return false;
    }
    _pending = Navigation::Enqueue(*this, start, end, Mask);
    return true;
}

void PathSearcher::CancelSearch()
{
    if (_pending != 0) {
        Navigation::Forget(*this);
        _pending = 0;
    }
}

Path* PathSearcher::CurrentPath() const { return _epoch == Navigation::_epoch ? _current : nullptr; }

PathSearcher::CallbackId PathSearcher::AddPathCallback(PathCallback callback)
{
    const CallbackId id = _nextListener++;
    _listeners.push_back(Listener{id, std::move(callback)});
    return id;
}

void PathSearcher::RemovePathCallback(CallbackId id)
{
    for (auto& listener : _listeners) {
        if (listener.Id == id) {
            // While the listeners are being called the entry stays, empty, so the walk is not disturbed.
            listener.Callback = nullptr;
        }
    }
    if (_dispatching == 0) {
        std::erase_if(_listeners, [](const Listener& l) { return !l.Callback; });
    }
}

void PathSearcher::DropCurrent()
{
    if (_current != nullptr && _epoch == Navigation::_epoch) {
        _current->Release(this);
    }
    _current = nullptr;
}

void PathSearcher::Complete(Path& path)
{
    // Claimed before the old one is dropped: if both are the same path, its claims go from one to
    // two and back to one, so it never returns to the pool in between.
    path.Claim(this);
    DropCurrent();
    _current = &path;
    _epoch = Navigation::_epoch;
    _warnedNoPath = false;
    if (_agent != nullptr) {
        _agent->TakePath(path);
    }
    // A count, not a flag: a callback may lead to another delivery here, and only the outermost
    // may erase entries, or the indices of the outer walk would shift.
    ++_dispatching;
    // Listeners added by a callback hear from the next path on.
    const std::size_t count = _listeners.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!_listeners[i].Callback) {
            continue;
        }
        // A std::exception from one callback is logged, and the callbacks after it still get the
        // path.
        try {
            _listeners[i].Callback(path);
        } catch (const std::exception& error) {
            Core::Log::Error("[Navigation] A path callback of the searcher on '{}' failed: {}", GetGameObject().Name(),
                             error.what());
        }
    }
    if (--_dispatching == 0) {
        std::erase_if(_listeners, [](const Listener& l) { return !l.Callback; });
    }
}

void PathSearcher::Fail()
{
    DropCurrent();
    if (_agent != nullptr) {
        _agent->_hasPath = false;
        _agent->_waypoints.clear();
        _agent->_next = 0;
        _agent->_endsAtDestination = false;
    }
    // Said once until a path is found again: an agent that keeps asking would otherwise fill the log.
    if (!_warnedNoPath) {
        _warnedNoPath = true;
        Core::Log::Warning("[Navigation] No path for the searcher on '{}': the graphs of mask {:#x} have no walkable node",
                           GetGameObject().Name(), Mask.Bits);
    }
}

void PathSearcher::Awake()
{
    // Either of the two may be added first; whichever wakes second finds the other.
    if (auto* agent = GetComponent<NavAgent>(); agent != nullptr && agent->_searcher == nullptr) {
        agent->_searcher = this;
        _agent = agent;
    }
}

void PathSearcher::OnDisable() { CancelSearch(); }

void PathSearcher::OnDestroy()
{
    CancelSearch();
    DropCurrent();
    if (_agent != nullptr && _agent->_searcher == this) {
        _agent->_searcher = nullptr;
    }
    _agent = nullptr;
}

void PathSearcher::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    // Widened to 64 bits so that a full mask, 0xFFFFFFFF, passes as 4294967295 rather than -1; the
    // cast back keeps the low 32 bits.
    std::int64_t mask = Mask.Bits;
    visitor("GraphMask", mask);
    Mask.Bits = static_cast<std::uint32_t>(mask);
}

} // namespace Engine::Nav
