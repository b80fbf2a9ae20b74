#pragma once

#include "engine/spline/SplineTool.h"

#include <memory>

namespace Engine::Render {
class Material;
class Mesh;
class MeshRenderer;
}
namespace Engine::Scene {
class GameObject;
}

namespace Orv::Battle {

// The road section builder, an authoring tool on each road section: whenever the section's spline is edited
// it lays out the top, bottom and minimap holders and builds the same road strip into each (the meshes that
// PathSectionView shows), giving each renderer its material when one is set. The game never edits splines,
// so it never builds; the road tool builds the stored meshes from the scene.
class PathSectionCreator final : public Engine::Spline::SplineTool {
public:
    static constexpr const char* NoHolderWarning = "[Path Creator] There is not assigned mesh container for path.";

    float RoadWidth = 0.4f;
    float TopMeshOffsetZ = 0.05f;
    std::shared_ptr<const Engine::Render::Material> TopMaterial;
    std::shared_ptr<const Engine::Render::Material> BottomMaterial;
    std::shared_ptr<const Engine::Render::Material> MinimapMaterial;

    Engine::Scene::GameObject* TopMeshHolder() const { return _topMeshHolder; }
    const std::shared_ptr<Engine::Render::Mesh>& TopMesh() const { return _topMesh; }
    const std::shared_ptr<Engine::Render::Mesh>& BottomMesh() const { return _bottomMesh; }
    const std::shared_ptr<Engine::Render::Mesh>& MinimapMesh() const { return _minimapMesh; }
    void SetHolders(Engine::Scene::GameObject* top, Engine::Scene::GameObject* bottom,
                    Engine::Scene::GameObject* minimap);

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void PathUpdated() override;

private:
    void AssignMeshComponents(Engine::Scene::GameObject* holder, Engine::Render::MeshRenderer*& renderer,
                              std::shared_ptr<Engine::Render::Mesh>& mesh);
    static void AssignMaterial(Engine::Render::MeshRenderer* renderer,
                               const std::shared_ptr<const Engine::Render::Material>& material);
    void CreateRoadMesh(const std::shared_ptr<Engine::Render::Mesh>& mesh, Engine::Render::MeshRenderer* renderer);

    Engine::Scene::GameObject* _topMeshHolder = nullptr;
    Engine::Scene::GameObject* _bottomMeshHolder = nullptr;
    Engine::Scene::GameObject* _minimapMeshHolder = nullptr;
    Engine::Render::MeshRenderer* _topMeshRenderer = nullptr;
    Engine::Render::MeshRenderer* _bottomMeshRenderer = nullptr;
    Engine::Render::MeshRenderer* _minimapMeshRenderer = nullptr;
    std::shared_ptr<Engine::Render::Mesh> _topMesh;
    std::shared_ptr<Engine::Render::Mesh> _bottomMesh;
    std::shared_ptr<Engine::Render::Mesh> _minimapMesh;
};

} // namespace Orv::Battle
