/*
 * Prepares the battle's roads once, in Init, and has no per-frame work. It first turns the scene's
 * road sections into entities, then works out from the level's waves and portals which graph ids
 * belong to each wave. The routes are stored on the level entity, in wave order.
 */
#include "battle/PathInitSystem.h"

#include "battle/PathSectionComponent.h"
#include "battle/PathSectionViewComponent.h"
#include "battle/PathsContainer.h"
#include "battle/PathsDataComponent.h"
#include "battle/PortalsContainer.h"
#include "battle/SceneData.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelConfig.h"
#include "core/profiles/ConditionComponent.h"
#include "core/services/SharedData.h"
#include "core/world/LevelDataComponent.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/LinkExtension.h"
#include "engine/core/Log.h"

namespace Orv::Battle {

using namespace Engine::Ecs;

void PathInitSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    _levelDataFilter = &_world->GetFilter<Include<Orv::Core::LevelDataComponent>>();
    InitSections();
    InitWaveRoutes();
}

// A scene without a paths container simply has no section entities. A missing navigation config is
// tolerated too: hidden progress and lerp time then fall back to 0, which sets the views without a
// tween.
void PathInitSystem::InitSections()
{
    const auto* scene = _sharedData->SceneData;
    const auto* paths = scene != nullptr ? scene->PathsContainer() : nullptr;
    if (paths == nullptr) {
        return;
    }
    const auto* storage = _sharedData->GlobalConfigStorage;
    const auto* navigation = storage != nullptr ? storage->NavigationConfig.get() : nullptr;
    const float hidden = navigation != nullptr ? navigation->HiddenProgress : 0.0f;
    const float lerp = navigation != nullptr ? navigation->ProgressLerpTime : 0.0f;
    for (const auto& data : paths->PathSectionsDatas) {
        if (data.View == nullptr) {
            Engine::Core::Log::Error("[PathInitSystem]: a road section of '{}' has no view", paths->Name());
            continue;
        }
        const std::int32_t entity = _world->NewEntity();
        _world->GetStore<PathSectionComponent>().Add(entity).PathGraphId = data.View->PathGraphId();
        _world->GetStore<Orv::Core::ConditionComponent>().Add(entity).Conditions = data.Conditions;
        _world->GetStore<PathSectionViewComponent>().Add(entity).View.Reset(data.View);
        // Linking comes before the view's Init, and a view without an entity reference is still
        // initialised, just not linked.
        if (auto* reference = data.View->EntityReference(); reference != nullptr) {
            Orv::Ecs::LinkExtension::LinkEntityAndProvider(_world, entity, *reference);
        }
        data.View->Init(hidden, lerp);
    }
}

// Collects the routes by going from wave to portal entry to spawn item, and from there to a path
// id and its graph ids. Without portals, a level entity or a level config it returns early and
// adds no PathsDataComponent.
void PathInitSystem::InitWaveRoutes()
{
    const auto* scene = _sharedData->SceneData;
    const auto* portals = scene != nullptr ? scene->PortalsContainer() : nullptr;
    const auto* paths = scene != nullptr ? scene->PathsContainer() : nullptr;
    const std::int32_t level = _levelDataFilter->First();
    const auto* storage = _sharedData->GlobalConfigStorage;
    if (portals == nullptr || level == NoEntity || storage == nullptr || storage->LevelConfig == nullptr) {
        return;
    }
    // This check must stay behind the portals check: a scene with neither container is accepted,
    // while portals without paths stop the battle start with an exception.
    if (paths == nullptr) {
        throw std::runtime_error("[PathInitSystem]: the scene has portals but no paths container");
    }
    const auto& waves = storage->LevelConfig->Waves;
    auto& routes = _world->GetStore<PathsDataComponent>().Add(level).WaveActivePaths;
    // One slot per wave, including null waves, keeps the route index equal to the wave index. If
    // waves[1] is null, routes[1] stays empty and the routes of wave 2 are still found at
    // routes[2].
    routes.resize(waves.size());
    for (std::size_t i = 0; i < waves.size(); ++i) {
        if (waves[i] == nullptr) {
            continue;
        }
        for (const auto& entry : waves[i]->Datas()) {
            const auto* portal = portals->Find(entry.PortalId);
            if (portal == nullptr) {
                Engine::Core::Log::Error("No portal with id:{}", entry.PortalId);
                continue;
            }
            for (const auto& item : entry.PortalData) {
                // A spawn item can send its enemies along another path than its portal's. An
                // override that is present but empty counts as none: with portal path "A", an
                // override "B" gives "B", while an empty one gives "A".
                const std::string& pathId =
                    item.OverridedPathId.has_value() && !item.OverridedPathId->empty() ? *item.OverridedPathId : portal->PathId;
                for (auto& id : paths->GetPathGraphIds(pathId)) {
                    routes[i].insert(std::move(id));
                }
            }
        }
    }
}

} // namespace Orv::Battle
