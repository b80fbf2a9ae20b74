/*
 * Fills in missing references on waking, subscribes to the searcher's path callback on start, and
 * from then on claims one path at a time. A new path replaces the earlier claim, and destruction
 * gives up both the claim and the subscription.
 */
#include "battle/NavigationProvider.h"

#include "engine/nav/Path.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Battle {

NavigationProvider::~NavigationProvider() = default;

void NavigationProvider::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_pathSearcher", _pathSearcher);
    visitor("_agent", _agent);
    visitor("_avoidanceController", _avoidanceController);
}

void NavigationProvider::Awake()
{
    if (!_pathSearcher) {
        _pathSearcher.Reset(GetComponent<Engine::Nav::PathSearcher>());
    }
    if (!_agent) {
        _agent.Reset(GetComponent<Engine::Nav::NavAgent>());
    }
    if (!_avoidanceController) {
        _avoidanceController.Reset(GetComponent<Engine::Nav::AvoidanceController>());
    }
}

void NavigationProvider::Start()
{
    if (auto* searcher = _pathSearcher.Get(); searcher != nullptr && !_subscribed) {
        // The callback captures this object, so OnDestroy has to remove it; the id is kept for
        // that.
        _callback = searcher->AddPathCallback([this](Engine::Nav::Path& path) { OnPathCalculated(path); });
        _subscribed = true;
    }
}

void NavigationProvider::OnPathCalculated(Engine::Nav::Path& path)
{
    // Going on with the path already held would release it before claiming it again.
    if (_path == &path) {
        return;
    }
    Release();
    _path = &path;
    _path->Claim(this);
}

void NavigationProvider::Release()
{
    if (_path != nullptr) {
        _path->Release(this);
        _path = nullptr;
    }
}

void NavigationProvider::OnDestroy()
{
    Release();
    if (auto* searcher = _pathSearcher.Get(); searcher != nullptr && _subscribed) {
        searcher->RemovePathCallback(_callback);
    }
    _subscribed = false;
}

} // namespace Orv::Battle
