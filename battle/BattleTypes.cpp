/*
 * Ties the names of scene components to their C++ classes in one list, so that objects of these
 * classes can be created and read by name. Registration is a plain run of calls that share no
 * state here and do not depend on one another's order.
 */
#include "battle/BattleTypes.h"

#include "battle/BattleWorldStarter.h"
#include "battle/DebugAreaProvider.h"
#include "battle/DropView.h"
#include "battle/LateFrameCaller.h"
#include "battle/MainVirtualCamera.h"
#include "battle/NavigationProvider.h"
#include "battle/NexusView.h"
#include "battle/ParticleMagnetProvider.h"
#include "battle/PathSectionCreator.h"
#include "battle/PathSectionView.h"
#include "battle/PathsContainer.h"
#include "battle/PortalView.h"
#include "battle/PortalsContainer.h"
#include "battle/SceneData.h"
#include "engine/serialize/TypeRegistry.h"
#include "tutorial/TutorialLogicCore.h"
#include "tutorial/TutorialSceneLinksHandler.h"
#include "tutorial/TutorialStep.h"

namespace Orv::Battle {

// Each string is the bare class name, written apart from the template argument. Renaming a class
// therefore leaves its registered name unchanged, and existing data that uses the name still
// matches; changing the string breaks that match. A new scene component of the battle needs its
// own line here.
void RegisterBattleTypes()
{
    using Engine::Serialize::TypeRegistry;
    TypeRegistry::RegisterComponent<BattleWorldStarter>("BattleWorldStarter");
    TypeRegistry::RegisterComponent<DebugAreaProvider>("DebugAreaProvider");
    TypeRegistry::RegisterComponent<DropView>("DropView");
    TypeRegistry::RegisterComponent<LateFrameCaller>("LateFrameCaller");
    TypeRegistry::RegisterComponent<SceneData>("SceneData");
    TypeRegistry::RegisterComponent<MainVirtualCamera>("MainVirtualCamera");
    TypeRegistry::RegisterComponent<NavigationProvider>("NavigationProvider");
    TypeRegistry::RegisterComponent<NexusView>("NexusView");
    TypeRegistry::RegisterComponent<ParticleMagnetProvider>("ParticleMagnetProvider");
    TypeRegistry::RegisterComponent<PathSectionCreator>("PathSectionCreator");
    TypeRegistry::RegisterComponent<PathSectionView>("PathSectionView");
    TypeRegistry::RegisterComponent<PathsContainer>("PathsContainer");
    TypeRegistry::RegisterComponent<PortalView>("PortalView");
    TypeRegistry::RegisterComponent<PortalsContainer>("PortalsContainer");
    // The tutorial classes live in another namespace but are registered without it, so their names
    // share one space with the battle's and must differ from them.
    TypeRegistry::RegisterComponent<Orv::Tutorial::TutorialLogicCore>("TutorialLogicCore");
    TypeRegistry::RegisterComponent<Orv::Tutorial::TutorialSceneLinksHandler>("TutorialSceneLinksHandler");
    TypeRegistry::RegisterComponent<Orv::Tutorial::TutorialStep>("TutorialStep");
}

} // namespace Orv::Battle
