/*
 * Keeps the look of the road sections in step with the waves. At battle start and after each
 * completed wave, the sections' conditions are checked again and the sections are shown or hidden;
 * when a wave starts, those on its route are highlighted. The two steps are joined by
 * ConditionPassedComponent: the first adds or removes it, and the second visits just the sections
 * that have it. Init needs the routes from PathInitSystem to exist by the time a wave starts, not
 * before.
 */
#include "battle/PathUpdateSystem.h"

#include "battle/PathSectionComponent.h"
#include "battle/PathSectionViewComponent.h"
#include "battle/PathsDataComponent.h"
#include "battle/WaveStartEvent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/profiles/ConditionChecker.h"
#include "core/profiles/ConditionComponent.h"
#include "core/services/SharedData.h"
#include "core/world/ConditionPassedComponent.h"
#include "core/world/LevelCompleteComponent.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/WaveCompleteEvent.h"
#include "engine/assets/AssetManager.h"
#include "engine/render/Material.h"

#include <fmt/format.h>

#include <stdexcept>

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Core::ConditionComponent;
using Orv::Core::ConditionPassedComponent;

namespace {

// The static object lives until the program ends, so _navigationConfig can point to it and is
// never null after Init.
const Orv::Core::NavigationConfig& Defaults()
{
    static const Orv::Core::NavigationConfig config;
    return config;
}

} // namespace

void PathUpdateSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    const auto* storage = _sharedData->GlobalConfigStorage;
    _navigationConfig = storage != nullptr && storage->NavigationConfig != nullptr ? storage->NavigationConfig.get() : &Defaults();
    _waveStartEvent = &_world->GetFilter<Include<WaveStartEvent>>();
    _waveCompleteEvent = &_world->GetFilter<Include<Orv::Core::WaveCompleteEvent>>();
    _pathSectionsFilter = &_world->GetFilter<Include<PathSectionComponent, PathSectionViewComponent, ConditionComponent>>();
    _activePathSectionsFilter = &_world->GetFilter<
        Include<PathSectionComponent, PathSectionViewComponent, ConditionComponent, ConditionPassedComponent>>();
    _levelDataFilter = &_world->GetFilter<Include<Orv::Core::LevelDataComponent, PathsDataComponent>>();
    _levelCompleteFilter = &_world->GetFilter<Include<Orv::Core::LevelCompleteComponent>>();
    // Loading starts here and is not waited for; Loaded checks the handle each time a material is
    // needed. An empty path starts no load.
    if (!_navigationConfig->WaveActivePathMinimapMaterial.empty()) {
        _waveActiveMaterial =
            Engine::Assets::AssetManager::LoadAsync<Engine::Render::Material>(_navigationConfig->WaveActivePathMinimapMaterial);
    }
    if (!_navigationConfig->WaveInactivePathMinimapMaterial.empty()) {
        _waveInactiveMaterial = Engine::Assets::AssetManager::LoadAsync<Engine::Render::Material>(
            _navigationConfig->WaveInactivePathMinimapMaterial);
    }
    // No wave has been completed yet, so the first set of roads has to be shown from here rather
    // than by an event.
    ActivatePathsForNextWave();
}

std::shared_ptr<const Engine::Render::Material> PathUpdateSystem::Loaded(
    const Engine::Assets::AssetHandle<Engine::Render::Material>& handle) const
{
    // A minimap material still loading (or missing) leaves the strip's material as it is.
    return handle.Succeeded() ? handle.Shared() : nullptr;
}

void PathUpdateSystem::Run(SystemGroup&)
{
    // Once the level is complete the roads keep their last look, even if a wave event is present
    // in the same frame.
    if (!_levelCompleteFilter->IsEmpty()) {
        return;
    }
    // Completion is handled before the start: if both events are present in one frame, the newly
    // opened sections get their mark first and can then be coloured for the new wave.
    if (!_waveCompleteEvent->IsEmpty()) {
        ActivatePathsForNextWave();
    }
    if (!_waveStartEvent->IsEmpty()) {
        ColourWaveRoutes();
    }
}

void PathUpdateSystem::ActivatePathsForNextWave()
{
    const auto& config = *_navigationConfig;
    auto& views = _world->GetStore<PathSectionViewComponent>();
    auto& conditions = _world->GetStore<ConditionComponent>();
    auto& passed = _world->GetStore<ConditionPassedComponent>();
    const auto* checker = _sharedData->ConditionChecker;
    for (const auto entity : *_pathSectionsFilter) {
        auto* view = views.Get(entity).View.Get();
        const auto& list = conditions.Get(entity).Conditions;
        // A section without conditions is open from the start. One that has conditions stays
        // closed when there is no checker to ask.
        const bool holds = list.empty() || (checker != nullptr && checker->FitsConditions(list));
        if (holds) {
            // This runs again after each wave, so a section that was already open must not get the
            // component twice.
            if (!passed.Has(entity)) {
                passed.Add(entity);
            }
            // The mark is set even if the view is gone; just the visual part is skipped.
            if (view != nullptr) {
                view->SetProgress(config.ShownProgress, config.ProgressLerpTime);
                // The inactive material also takes back the active one that ColourWaveRoutes put
                // on the strip for the previous wave.
                view->SetPathMinimapMaterial(Loaded(_waveInactiveMaterial));
                view->SetMiniMapProgress(config.ShownProgress, config.ProgressLerpTime);
            }
        } else {
            passed.Remove(entity);
            if (view != nullptr) {
                view->SetProgress(config.HiddenProgress, config.ProgressLerpTime);
                view->SetMiniMapProgress(config.HiddenProgress, config.ProgressLerpTime);
            }
        }
    }
}

void PathUpdateSystem::ColourWaveRoutes()
{
    const std::int32_t level = _levelDataFilter->First();
    if (level == NoEntity) {
        return;
    }
    const auto& data = _world->GetStore<Orv::Core::LevelDataComponent>().Get(level);
    const auto& routes = _world->GetStore<PathsDataComponent>().Get(level).WaveActivePaths;
    // The number of waves passed doubles as the zero-based index of the wave that starts: after
    // two passed waves, routes[2] holds the third wave's route.
    const int index = data.WavePassed;
    // With three waves, a WavePassed of 3 has no route and throws. The sign is tested first
    // because a negative index would become a huge number in the cast.
    if (index < 0 || static_cast<std::size_t>(index) >= routes.size()) {
        throw std::out_of_range(
            fmt::format("[Wave start event]: There is not wave with index {} for level '{}'!", index, data.LevelId));
    }
    const auto& route = routes[static_cast<std::size_t>(index)];
    // A wave without route ids changes nothing, so the roads keep the look they had between waves
    // instead of all being drawn as off-route.
    if (route.empty()) {
        return;
    }
    const auto& config = *_navigationConfig;
    auto& sections = _world->GetStore<PathSectionComponent>();
    auto& views = _world->GetStore<PathSectionViewComponent>();
    for (const auto entity : *_activePathSectionsFilter) {
        auto* view = views.Get(entity).View.Get();
        if (view == nullptr) {
            continue;
        }
        // The match is by graph id, the same id that PathInitSystem copied from the section's
        // view.
        const bool onRoute = route.contains(sections.Get(entity).PathGraphId);
        // An open section off the route stays visible as a road with ShownProgress, but its
        // minimap strip goes to HiddenProgress below, so the minimap points out the route alone.
        view->SetProgress(onRoute ? config.ActiveProgress : config.ShownProgress, config.ProgressLerpTime);
        // Sections off the route get the active material too; what tells them apart on the minimap
        // is the progress set next.
        view->SetPathMinimapMaterial(Loaded(_waveActiveMaterial));
        view->SetMiniMapProgress(onRoute ? config.ActiveProgress : config.HiddenProgress, config.ProgressLerpTime);
    }
}

} // namespace Orv::Battle
