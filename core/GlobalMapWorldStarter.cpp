/*
 * Starts the map's world with one update group and passes the controller, the level to play now
 * and the music to the injected system table.
 */
#include "core/GlobalMapWorldStarter.h"

#include "core/GlobalMapController.h"
#include "core/config/LevelHolderConfig.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/services/AudioManager.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Core {

GlobalMapWorldStarter::GlobalMapWorldStarter() : SceneWorldStarter({SceneGroup::Update}, true) {}

void GlobalMapWorldStarter::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("MusicKey", _musicKey);
    visitor("Controller", _controller);
    SceneWorldStarter::Fields(visitor);
    visitor.Inject("AudioManager", _audioManager);
    visitor.Inject("SystemTable", _systemTable);
}

// Has to run before AddSystems, which hands _actualLevel on. With no current level the id is
// cleared, so none from an earlier run remains.
void GlobalMapWorldStarter::BeforeGroups()
{
    const auto* level = _metaProfileManager->GetActualLevel({});
    _actualLevel = level != nullptr ? level->LevelId : std::string();
}

void GlobalMapWorldStarter::AddSystems(SceneGroup, Engine::Ecs::SystemGroup& systems)
{
    _systemTable->AddSystems(systems, _controller, _actualLevel, *_audioManager, _musicKey);
}

} // namespace Orv::Core
