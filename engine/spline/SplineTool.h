#pragma once

#include "engine/scene/Component.h"
#include "engine/spline/VertexPath.h"

namespace Engine::Spline {

// A spline on a scene object: the Bézier path in the object's local space and its vertex path in world
// space. Editing tools change the path and call NotifyPathModified, which rebuilds the vertex path and
// calls PathUpdated, the one hook a tool built on this overrides (a road builder lays its meshes there).
// Stored with the scene as its anchors in local space ("Anchors"; the controls are the smooth ones that
// BezierPath places, so hand-moved controls are not kept), "Closed", "Space" ("XYZ" or "XZ"), "Spacing" and
// "PathUp"; a loaded spline builds its vertex path when it wakes, without calling PathUpdated (what a tool
// built is stored with the scene too).
class SplineTool : public Scene::Component {
public:
    float Spacing = 0.1f;
    glm::vec3 PathUp{0.0f, 1.0f, 0.0f};

    const BezierPath& Path() const { return _path; }
    void SetPath(BezierPath path);
    const VertexPath& Vertices() const { return _vertices; }
    void NotifyPathModified();
    // Rebuilds the vertex path from the path and the object's placement now, without PathUpdated.
    void RebuildVertices();

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;
    virtual void PathUpdated() {}

private:
    BezierPath _path;
    VertexPath _vertices;
};

} // namespace Engine::Spline
