#pragma once

namespace Engine::Nav {

// Registers the navigation components for templates and scenes: NavAgent, PathSearcher,
// AvoidanceController and NavigationGraphs.
void RegisterNavigationTypes();

} // namespace Engine::Nav
