#pragma once

#include "engine/nav/AvoidanceController.h"
#include "engine/nav/GraphMask.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/PathSearcher.h"
#include "engine/scene/WeakRef.h"

namespace Orv::Battle {

class NavigationProvider;

// On an enemy whose view has a NavigationProvider: the view's path searcher, agent and avoidance, and the
// open-ground graphs it walks off its road. The references die with the view.
struct NavigationComponent {
    Engine::Nav::GraphMask GridGraphMask;
    Engine::Scene::WeakRef<Engine::Nav::PathSearcher> PathSearcher;
    Engine::Scene::WeakRef<Engine::Nav::NavAgent> Agent;
    Engine::Scene::WeakRef<Engine::Nav::AvoidanceController> AvoidanceController;
    Engine::Scene::WeakRef<NavigationProvider> Provider;
};

} // namespace Orv::Battle
