/*
 * Lists the scene links and the intro time for serialization under fixed keys.
 */
#include "battle/SceneData.h"

#include "battle/PathsContainer.h"
#include "battle/PortalsContainer.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Battle {

void SceneData::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("SpawnPoint", _spawnPoint);
    // This member has no leading underscore, unlike its neighbours; the key follows the same
    // pattern as the others.
    visitor("NexusPoint", nexusPoint);
    visitor("SpotsContainer", _spotsContainer);
    visitor("PathsContainer", _pathsContainer);
    visitor("PortalsContainer", _portalsContainer);
    visitor("OutpostsContainer", _outpostsContainer);
    visitor("IntroTime", _introTime);
}

} // namespace Orv::Battle
