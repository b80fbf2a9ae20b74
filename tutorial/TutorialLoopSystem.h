#pragma once

#include "engine/ecs/SystemGroup.h"
#include "tutorial/ITutorialLoop.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace Orv::Core {
struct SharedData;
}

namespace Orv::Tutorial {

class TutorialStep;

// The first system of the tutorial group: plays the attached tutorial's steps one after the other. Each
// step's sub-steps get an entity of their own; the step is done when every one of them has reported its
// completion, and then the next one starts in the same run. Idle while no tutorial is attached.
class TutorialLoopSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem,
                                 public ITutorialLoop {
public:
    // The first entry is the running tutorial's links; an empty list (or a null entry) detaches it.
    void SetUp(const std::vector<TutorialSceneLinksHandler*>& info) override;
    // Binds the loop to the battle world through the given group and reads the attached tutorial's steps.
    void CustomInit(Engine::Ecs::SystemGroup& systems) override;
    void Init(Engine::Ecs::SystemGroup&) override {}
    void Run(Engine::Ecs::SystemGroup& systems) override;

    int CurrentStep() const { return _currentStep; }

private:
    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _stepCompletedFilter = nullptr;
    Engine::Ecs::Filter* _pauseFilter = nullptr;
    std::vector<TutorialStep*> _allStepsCache;
    std::unordered_set<std::int32_t> _currentStepsEntities;
    int _currentStep = -1;
    int _lastStepIdx = -1;
    TutorialSceneLinksHandler* _tutorialSceneLinksHandler = nullptr;
};

} // namespace Orv::Tutorial
