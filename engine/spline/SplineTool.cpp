/*
 * Keeps a local-space path and the world-space samples derived from it in step. Changes through
 * SetPath or NotifyPathModified rebuild the samples and then call the PathUpdated hook, while
 * Awake only rebuilds. Fields passes the anchors through the visitor and replaces the path only if
 * something came back different.
 */
#include "engine/spline/SplineTool.h"

#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"

#include <stdexcept>
#include <string>

namespace Engine::Spline {

void SplineTool::SetPath(BezierPath path)
{
    _path = std::move(path);
    NotifyPathModified();
}

void SplineTool::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    std::vector<glm::vec3> anchors;
    // Every third point is an anchor: 0, 3 and 6 of an open path's 7 points.
    for (std::size_t i = 0; i < _path.Points().size(); i += 3) {
        anchors.push_back(_path.Points()[i]);
    }
    const std::vector<glm::vec3> before = anchors;
    bool closed = _path.IsClosed();
    std::string space = _path.Space() == PathSpace::XZ ? "XZ" : "XYZ";
    visitor("Anchors", anchors);
    visitor("Closed", closed);
    visitor("Space", space);
    visitor("Spacing", Spacing);
    visitor("PathUp", PathUp);
    if (space != "XYZ" && space != "XZ") {
        throw std::invalid_argument("[SplineTool]: Space is \"XYZ\" or \"XZ\", not \"" + space + "\"");
    }
    const PathSpace kind = space == "XZ" ? PathSpace::XZ : PathSpace::XYZ;
    // Rebuilding recomputes the controls, so a visit that changes nothing must leave the path, and
    // any hand-moved controls, alone. The vertex path is not refreshed here.
    if (anchors != before || closed != _path.IsClosed() || kind != _path.Space()) {
        _path = BezierPath(anchors, closed, kind);
    }
}

void SplineTool::Awake() { RebuildVertices(); }

void SplineTool::NotifyPathModified()
{
    // The samples come first, so an override of PathUpdated reads the new ones.
    RebuildVertices();
    PathUpdated();
}

void SplineTool::RebuildVertices()
{
    // The vertex path lives in world space: sample the path placed by the object's transform.
    std::vector<glm::vec3> world;
    world.reserve(_path.Points().size());
    const Scene::Transform& transform = GetTransform();
    for (const glm::vec3& p : _path.Points()) {
        world.push_back(transform.TransformPoint(p));
    }
    // Working on a copy carries the space and closed flag over while _path stays local. Spacing
    // therefore applies to world lengths, after the object's scale.
    BezierPath placed = _path;
    placed.SetPoints(std::move(world), _path.IsClosed());
    _vertices = VertexPath(placed, Spacing, PathUp);
}

} // namespace Engine::Spline
