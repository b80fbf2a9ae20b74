#pragma once

#include "engine/nav/AvoidanceController.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/PathSearcher.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"

namespace Engine::Nav {
class Path;
}

namespace Orv::Battle {

// On an enemy view: its path searcher, agent and avoidance. It holds a claim on the searcher's latest path
// so that the road cache taken from it stays valid; Release drops it before the view goes back to its pool.
// A template without the three references takes the ones on its own object.
class NavigationProvider final : public Engine::Scene::Component {
public:
    ~NavigationProvider() override;

    Engine::Nav::PathSearcher* PathSearcher() const { return _pathSearcher.Get(); }
    Engine::Nav::NavAgent* Agent() const { return _agent.Get(); }
    Engine::Nav::AvoidanceController* AvoidanceController() const { return _avoidanceController.Get(); }
    const Engine::Nav::Path* HeldPath() const { return _path; }

    void OnPathCalculated(Engine::Nav::Path& path);
    void Release();

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Scene::WeakRef<Engine::Nav::PathSearcher> _pathSearcher;
    Engine::Scene::WeakRef<Engine::Nav::NavAgent> _agent;
    Engine::Scene::WeakRef<Engine::Nav::AvoidanceController> _avoidanceController;
    Engine::Nav::Path* _path = nullptr;
    Engine::Nav::PathSearcher::CallbackId _callback = 0;
    bool _subscribed = false;
};

} // namespace Orv::Battle
