/*
 * Plays a tutorial step by step on the battle world. SetUp has to come before CustomInit, which
 * copies the step list from the attached links. Run then takes in reported completions, waits
 * while the current step still has open entities, and otherwise sends the finished step to
 * analytics and starts the next. After the last step it adds an entity with TutorialFinishedState
 * instead.
 */
#include "tutorial/TutorialLoopSystem.h"

#include "core/services/AnalyticsManager.h"
#include "core/services/SharedData.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "tutorial/StepCompletedState.h"
#include "tutorial/TutorialFinishedState.h"
#include "tutorial/TutorialLogicCore.h"
#include "tutorial/TutorialPauseComponent.h"
#include "tutorial/TutorialSceneLinksHandler.h"
#include "tutorial/TutorialStep.h"

#include <fmt/format.h>

namespace Orv::Tutorial {

using namespace Engine::Ecs;

void TutorialLoopSystem::SetUp(const std::vector<TutorialSceneLinksHandler*>& info)
{
    _tutorialSceneLinksHandler = info.empty() ? nullptr : info.front();
}

void TutorialLoopSystem::CustomInit(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    _allStepsCache.clear();
    if (_tutorialSceneLinksHandler != nullptr && _tutorialSceneLinksHandler->LogicCore() != nullptr) {
        _allStepsCache = _tutorialSceneLinksHandler->LogicCore()->GetSteps();
    }
    _currentStepsEntities.clear();
    // Three steps give 2; no steps give -1, equal to the initial _currentStep, so the first run
    // goes straight to the finished state.
    _lastStepIdx = static_cast<int>(_allStepsCache.size()) - 1;
    _stepCompletedFilter = &_world->GetFilter<Include<StepCompletedState>>();
    _pauseFilter = &_world->GetFilter<Include<TutorialPauseComponent>>();
}

void TutorialLoopSystem::Run(SystemGroup&)
{
    if (_tutorialSceneLinksHandler == nullptr || _world == nullptr || !_pauseFilter->IsEmpty()) {
        return;
    }
    auto& completed = _world->GetStore<StepCompletedState>();
    for (const std::int32_t carrier : *_stepCompletedFilter) {
        const std::int32_t id = completed.Get(carrier).Entity.Id;
        // A completion with id -1 closes no sub-step, yet it is still removed.
        if (id != -1) {
            _currentStepsEntities.erase(id);
        }
        completed.Remove(carrier);
    }
    // A step without sub-steps leaves the set empty and is passed on the next run.
    if (!_currentStepsEntities.empty() && _currentStep != -1) {
        return;
    }
    const auto stepCount = static_cast<int>(_allStepsCache.size());
    if (_currentStep != -1 && _currentStep < stepCount && _sharedData != nullptr &&
        _sharedData->AnalyticsManager != nullptr) {
        // For step 0 named Move with one sub-step this sends 0_Move [v], since the name was marked
        // when the step started.
        const auto& name = _allStepsCache[static_cast<std::size_t>(_currentStep)]->GetGameObject().Name();
        _sharedData->AnalyticsManager->SendTutorialEvent(fmt::format("{0}_{1}", _currentStep, name));
    }
    if (_currentStep < _lastStepIdx) {
        ++_currentStep;
        _currentStepsEntities.clear();
        auto* step = _allStepsCache[static_cast<std::size_t>(_currentStep)];
        for (const auto& subStep : step->SubSteps()) {
            // A completion has to carry this id to close the sub-step.
            const std::int32_t entity = _world->NewEntity();
            auto& object = step->GetGameObject();
            object.SetName(object.Name() + " [v]");
            subStep->AddToWorld(_world, entity);
            _currentStepsEntities.insert(entity);
        }
        return;
    }
    _world->GetStore<TutorialFinishedState>().Add(_world->NewEntity());
}

} // namespace Orv::Tutorial
