#pragma once

// The level quest. At world start the first quest of the configuration becomes the quest entity. A frame
// that holds a QuestCheckEvent tests it: when its conditions hold it is marked passed, its id is saved in
// the battle profile and it is told of the change. The frame after, the level is completed: the level
// entity is marked, the level-complete popup is asked for, the music stops, the win sound plays and the
// level entity hears OnLevelCompletedEvent. A quest whose id the battle profile already holds is never
// tested again, and the level is completed at most once in a scene.

#include "engine/ecs/SystemGroup.h"

namespace Orv::Core {
struct SharedData;
}

namespace Orv::Battle {

class QuestSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void InitQuests();
    void CheckQuests();
    void OnQuestCompleted();

    Engine::Ecs::World* _world = nullptr;
    Engine::Ecs::Filter* _questsFilter = nullptr;
    Engine::Ecs::Filter* _checkEvent = nullptr;
    Engine::Ecs::Filter* _completedQuestsFilter = nullptr;
    Engine::Ecs::Filter* _levelDataFilter = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    bool _levelCompleted = false;
};

} // namespace Orv::Battle
