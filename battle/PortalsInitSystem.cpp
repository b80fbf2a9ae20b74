/*
 * Turns the scene's portal records into entities once, at start. Each entity gets its components
 * and the link to its view first, then its path is resolved into graph ids and a spawn point. A
 * portal whose path cannot be resolved stops the start with an exception, while a scene without a
 * portals container just yields no portal entities.
 */
#include "battle/PortalsInitSystem.h"

#include "battle/PathSectionView.h"
#include "battle/PathsContainer.h"
#include "battle/PortalComponent.h"
#include "battle/PortalViewComponent.h"
#include "battle/PortalsContainer.h"
#include "battle/SceneData.h"
#include "core/profiles/ConditionComponent.h"
#include "core/services/SharedData.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/LinkExtension.h"

#include <stdexcept>

namespace Orv::Battle {

using namespace Engine::Ecs;

void PortalsInitSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    const auto* scene = _sharedData->SceneData;
    const auto* portals = scene != nullptr ? scene->PortalsContainer() : nullptr;
    if (portals == nullptr) {
        return;
    }
    const auto* paths = scene->PathsContainer();
    for (const auto& data : portals->Datas) {
        const std::int32_t entity = _world->NewEntity();
        auto& portal = _world->GetStore<PortalComponent>().Add(entity);
        portal.Id = data.PortalId;
        _world->GetStore<PortalViewComponent>().Add(entity).View.Reset(data.View);
        _world->GetStore<Orv::Core::ConditionComponent>().Add(entity).Conditions = data.VisibilityConditions;
        if (data.View != nullptr && data.View->EntityReference() != nullptr) {
            Orv::Ecs::LinkExtension::LinkEntityAndProvider(_world, entity, *data.View->EntityReference());
        }
        // Checked inside the loop, so a scene without a paths container fails only if it has at
        // least one portal.
        if (paths == nullptr) {
            throw std::runtime_error("[Portal Init] There isn't path '" + data.PathId + "' in PathContainer!");
        }
        const PathData* path = nullptr;
        portal.PathGraphIds = paths->GetPathGraphIds(data.PathId, path);
        // Needs no check of its own for an empty list or a null section: GetPathGraphIds has
        // already thrown for both. It also set the path pointer.
        const auto* holder = path->PathSections.front()->NodesHolder();
        if (holder == nullptr || holder->ChildCount() == 0) {
            throw std::runtime_error("[Portal Init] The first section of path '" + data.PathId + "' has no nodes");
        }
        // The first child of the first section's node holder is the spawn point, so the order of
        // the nodes in the scene matters.
        portal.SpawnPivot.Reset(holder->GetChild(0));
    }
}

} // namespace Orv::Battle
