/*
 * Rebuilds a road section's meshes from its spline. PathUpdated drives the work in three passes
 * over the top, bottom and minimap strips: prepare holder, renderer and mesh, then assign the
 * material, then fill the mesh. The first pass has to come first, since the other two use the
 * renderer and mesh pointers it sets.
 */
#include "battle/PathSectionCreator.h"

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RoadMeshBuilder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"

namespace Orv::Battle {

void PathSectionCreator::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    // The base class lists its own fields first; the materials and the built meshes are not among
    // the fields added here.
    SplineTool::Fields(visitor);
    visitor("_roadWidth", RoadWidth);
    visitor("_topMeshOffsetZ", TopMeshOffsetZ);
    visitor("topMeshHolder", _topMeshHolder);
    visitor("bottomMeshHolder", _bottomMeshHolder);
    visitor("minimapMeshHolder", _minimapMeshHolder);
}

// Stores the holders without building anything; they take effect at the next PathUpdated.
void PathSectionCreator::SetHolders(Engine::Scene::GameObject* top, Engine::Scene::GameObject* bottom,
                                    Engine::Scene::GameObject* minimap)
{
    _topMeshHolder = top;
    _bottomMeshHolder = bottom;
    _minimapMeshHolder = minimap;
}

// An empty spline leaves the existing meshes as they are. The top holder is mandatory: without it
// nothing is built, not even a bottom or minimap strip whose holder is set.
void PathSectionCreator::PathUpdated()
{
    if (Vertices().NumPoints() == 0) {
        return;
    }
    if (_topMeshHolder == nullptr) {
        Engine::Core::Log::Warning("{} ({})", NoHolderWarning, Name());
        return;
    }
    AssignMeshComponents(_topMeshHolder, _topMeshRenderer, _topMesh);
    AssignMeshComponents(_bottomMeshHolder, _bottomMeshRenderer, _bottomMesh);
    AssignMeshComponents(_minimapMeshHolder, _minimapMeshRenderer, _minimapMesh);
    AssignMaterial(_topMeshRenderer, TopMaterial);
    AssignMaterial(_bottomMeshRenderer, BottomMaterial);
    AssignMaterial(_minimapMeshRenderer, MinimapMaterial);
    CreateRoadMesh(_topMesh, _topMeshRenderer);
    CreateRoadMesh(_bottomMesh, _bottomMeshRenderer);
    CreateRoadMesh(_minimapMesh, _minimapMeshRenderer);
}

void PathSectionCreator::AssignMeshComponents(Engine::Scene::GameObject* holder, Engine::Render::MeshRenderer*& renderer,
                                              std::shared_ptr<Engine::Render::Mesh>& mesh)
{
    // A section without this holder builds the others only.
    if (holder == nullptr) {
        // Clearing the renderer makes the later passes skip this strip, even if a mesh from an
        // earlier build is still held.
        renderer = nullptr;
        return;
    }
    auto& transform = holder->GetTransform();
    transform.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The offset is applied to y and is the same for whichever holder is passed in: with the
    // default 0.05 the holder sits at (0, 0.05, 0).
    transform.SetPosition(glm::vec3(0.0f, TopMeshOffsetZ, 0.0f));
    transform.SetLocalScale(glm::vec3(1.0f));
    renderer = holder->GetComponent<Engine::Render::MeshRenderer>();
    if (renderer == nullptr) {
        renderer = &holder->AddComponent<Engine::Render::MeshRenderer>();
    }
    // The mesh object is created once and refilled on later builds, so pointers handed out by the
    // mesh getters keep following the current road.
    if (mesh == nullptr) {
        mesh = std::make_shared<Engine::Render::Mesh>();
    }
    renderer->SetMesh(mesh);
}

void PathSectionCreator::AssignMaterial(Engine::Render::MeshRenderer* renderer,
                                        const std::shared_ptr<const Engine::Render::Material>& material)
{
    if (renderer != nullptr && material != nullptr) {
        renderer->SetSharedMaterial(material);
    }
}

void PathSectionCreator::CreateRoadMesh(const std::shared_ptr<Engine::Render::Mesh>& mesh,
                                        Engine::Render::MeshRenderer* renderer)
{
    if (mesh == nullptr || renderer == nullptr) {
        return;
    }
    Engine::Render::RoadMeshBuilder::CreateRoadMesh(Vertices(), RoadWidth, *mesh);
}

} // namespace Orv::Battle
