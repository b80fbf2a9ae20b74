/*
 * Declares the scene component through which a road section is shown, filled in and found as a
 * navigation graph. Init is meant to run before the progress setters, because it prepares the
 * materials they write to. The road meshes and the minimap strip have separate progress state, so
 * the two can show different amounts of the same section.
 */
#pragma once

#include "engine/nav/IPointGraphSource.h"
#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

#include <memory>
#include <string>

namespace Engine::Render {
class Material;
class MeshRenderer;
}
namespace Engine::Scene {
class Transform;
}
namespace Engine::Spline {
class SplineTool;
}
namespace Engine::Tween {
class Tween;
}
namespace Orv::Ecs {
class EntityReference;
}

namespace Orv::Battle {

// A road section's view: its navigation graph (the nodes holder's children, in order), and three meshes (top,
// bottom, minimap strip) whose road shader draws "_Progress" of the way along. Each section animates copies of
// its own materials, so progress and tiling are its own.
class PathSectionView final : public Engine::Scene::Component, public Engine::Nav::IPointGraphSource {
public:
    // These names must match the properties of the road shader, since values are written by name.
    static constexpr const char* ProgressProperty = "_Progress";
    static constexpr const char* TilingProperty = "_Tiling";

    ~PathSectionView() override;

    const std::string& PathGraphId() const { return _pathGraphId; }
    Orv::Ecs::EntityReference* EntityReference() const { return _entityReference; }
    Engine::Scene::Transform* NodesHolder() const { return _nodesHolder; }
    std::string DisplayName() const;

    // A lerpTime of 0 sets the value at once here and in both progress setters; other values start
    // a tween.
    void Init(float progress, float lerpTime);
    void SetProgress(float progress, float lerpTime);
    void SetMiniMapProgress(float progress, float lerpTime);
    void SetPathMinimapMaterial(std::shared_ptr<const Engine::Render::Material> material);
    void SetupTiling();
    glm::vec4 GetTilingVector() const;
    static void SetMeshProgress(Engine::Render::MeshRenderer* renderer, float progress);

    // These return the value last requested, which a running tween may not have reached yet.
    float PreviousProgress() const { return _previousProgress; }
    float PreviousMiniMapProgress() const { return _previousMiniMapProgress; }

    // The section's navigation graph.
    std::string PointGraphName() const override { return _pathGraphId; }
    // Null when no nodes holder is set, so users of the graph have to check it.
    const Engine::Scene::Transform* PointGraphNodes() const override { return _nodesHolder; }

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::shared_ptr<Engine::Tween::Tween> Animate(Engine::Render::MeshRenderer* renderer, float from, float to,
                                                  float lerpTime);

    std::string _pathGraphId;
    Orv::Ecs::EntityReference* _entityReference = nullptr;
    Engine::Render::MeshRenderer* _topMeshRenderer = nullptr;
    Engine::Render::MeshRenderer* _bottomMeshRenderer = nullptr;
    Engine::Render::MeshRenderer* _miniMapMeshRenderer = nullptr;
    Engine::Scene::Transform* _nodesHolder = nullptr;
    Engine::Spline::SplineTool* _roadSpline = nullptr;
    // Texture repeats per unit of spline length: at 0.1, ten units of road make one repeat.
    float _tilingMult = 0.1f;
    // Empty until a tween has been started; a finished tween may stay here until it is replaced or
    // the view is destroyed.
    std::shared_ptr<Engine::Tween::Tween> _topMeshAnimation;
    std::shared_ptr<Engine::Tween::Tween> _bottomMeshAnimation;
    std::shared_ptr<Engine::Tween::Tween> _minimapMeshAnimation;
    // The -1 stands for "nothing set yet", so a first progress of 0 still differs from it and is
    // applied.
    float _previousProgress = -1.0f;
    float _previousMiniMapProgress = 0.0f;
};

} // namespace Orv::Battle
