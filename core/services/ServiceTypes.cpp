#include "core/services/ServiceTypes.h"

#include "core/services/NullAdController.h"
#include "engine/serialize/TypeRegistry.h"

namespace Orv::Core {

void RegisterServiceTypes()
{
    Engine::Serialize::TypeRegistry::RegisterComponent<NullAdController>("NullAdController");
}

} // namespace Orv::Core
