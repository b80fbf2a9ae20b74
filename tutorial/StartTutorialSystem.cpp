#include "tutorial/StartTutorialSystem.h"

#include "core/services/SharedData.h"
#include "tutorial/TutorialManager.h"

namespace Orv::Tutorial {

void StartTutorialSystem::Init(Engine::Ecs::SystemGroup& systems)
{
    auto* shared = systems.GetShared<Orv::Core::SharedData>();
    auto* tutorials = shared != nullptr ? shared->TutorialManager : nullptr;
    if (tutorials == nullptr) {
        return;
    }
    // Whether one started does not matter here: the level start reads the manager's state.
    (void)tutorials->TryToStartInitTutorials();
    tutorials->TryStartTutorial(TutorialStartType::LevelStart, systems.GetWorld());
}

} // namespace Orv::Tutorial
