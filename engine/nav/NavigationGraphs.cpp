/*
 * Builds a level's graphs from its settings, colliders and point-graph sources, and publishes them
 * to Navigation with this component's address as the owner. Start publishes and OnDestroy
 * withdraws with that same address, so graphs set since by another owner stay in place. Build
 * changes no published graphs itself; Start hands its result over.
 */
#include "engine/nav/NavigationGraphs.h"

#include "engine/core/Log.h"
#include "engine/nav/IPointGraphSource.h"
#include "engine/nav/NavGraphBuilder.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"

#include <stdexcept>

namespace Engine::Nav {

NavGraphs NavigationGraphs::Build() const
{
    const Scene::Scene* scene = GetGameObject().GetScene();
    NavGraphBuilder builder(scene != nullptr ? scene->Name() : GetGameObject().Name());
    builder.SetJoinDistance(JoinDistance);
    const std::uint32_t layers = BlockingLayers;
    // Scratch list for the overlap queries, captured by reference, so it has to live until the
    // builder is done; the cell test uses just the returned count.
    std::vector<Physics::Collider*> found;
    builder.SetGrid(GridGraphSettings{Center, Size, CellSize},
                    [layers, &found](const glm::vec3& center, const glm::vec3& halfExtents) {
                        return Physics::Physics::OverlapBox(center, halfExtents, glm::quat{1.0f, 0.0f, 0.0f, 0.0f}, found,
                                                            layers, Physics::QueryTriggers::Ignore) > 0;
                    });
    for (IPointGraphSource* source : Scene::SceneManager::FindObjectsOfType<IPointGraphSource>(true)) {
        // The search can return sources of other scenes, so each is cast across to its component
        // to compare scenes.
        const auto* component = dynamic_cast<const Scene::Component*>(source);
        if (component == nullptr || component->GetGameObject().GetScene() != scene) {
            continue;
        }
        std::vector<glm::vec3> nodes;
        // A source without a holder still adds its named graph, with no nodes.
        if (const Scene::Transform* holder = source->PointGraphNodes()) {
            for (const Scene::Transform* child : holder->Children()) {
                nodes.push_back(child->Position());
            }
        }
        builder.AddPointGraph(source->PointGraphName(), std::move(nodes));
    }
    return builder.Build();
}

void NavigationGraphs::Start()
{
    // A failed build leaves no graphs rather than the last level's.
    Navigation::SetGraphs(NavGraphs{}, this);
    NavGraphs graphs = Build();
    const Scene::Scene* scene = GetGameObject().GetScene();
    // The grid counts as one graph: GraphCount() of 4 logs 3 road graphs. Logging comes before the
    // move below empties `graphs`.
    Core::Log::Info("[Navigation] Graphs of scene '{}': a {}x{} grid, {} road graph(s)",
                    scene != nullptr ? scene->Name() : GetGameObject().Name(), graphs.Grid().Width, graphs.Grid().Depth,
                    graphs.GraphCount() - 1);
    Navigation::SetGraphs(std::move(graphs), this);
}

void NavigationGraphs::OnDestroy() { Navigation::ClearGraphs(this); }

void NavigationGraphs::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Center", Center);
    visitor("Size", Size);
    visitor("CellSize", CellSize);
    // Passes through 64 bits because the default mask, 4294967291, exceeds a signed 32-bit
    // integer; the value is copied back in case the visitor changed it.
    std::int64_t layers = BlockingLayers;
    visitor("BlockingLayers", layers);
    BlockingLayers = static_cast<std::uint32_t>(layers);
    visitor("JoinDistance", JoinDistance);
}

} // namespace Engine::Nav
