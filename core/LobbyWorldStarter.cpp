/*
 * Sets the lobby's world up with a single update group and leaves its systems to the injected
 * table, which must be bound before AddSystems runs.
 */
#include "core/LobbyWorldStarter.h"

#include "engine/serialize/FieldVisitor.h"

namespace Orv::Core {

LobbyWorldStarter::LobbyWorldStarter() : SceneWorldStarter({SceneGroup::Update}, false) {}

void LobbyWorldStarter::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    SceneWorldStarter::Fields(visitor);
    visitor.Inject("SystemTable", _systemTable);
}

void LobbyWorldStarter::AddSystems(SceneGroup, Engine::Ecs::SystemGroup& systems)
{
    _systemTable->AddSystems(systems);
}

} // namespace Orv::Core
