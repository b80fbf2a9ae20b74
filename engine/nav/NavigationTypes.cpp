/*
 * Binds the navigation component classes to string keys in the serializer's type registry, one
 * call per class, with each key spelled exactly like its class name.
 */
#include "engine/nav/NavigationTypes.h"

#include "engine/nav/AvoidanceController.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavigationGraphs.h"
#include "engine/nav/PathSearcher.h"
#include "engine/serialize/TypeRegistry.h"

namespace Engine::Nav {

void RegisterNavigationTypes()
{
    using Engine::Serialize::TypeRegistry;
    TypeRegistry::RegisterComponent<NavAgent>("NavAgent");
    TypeRegistry::RegisterComponent<PathSearcher>("PathSearcher");
    TypeRegistry::RegisterComponent<AvoidanceController>("AvoidanceController");
    TypeRegistry::RegisterComponent<NavigationGraphs>("NavigationGraphs");
}

} // namespace Engine::Nav
