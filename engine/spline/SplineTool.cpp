#include "engine/spline/SplineTool.h"

#include "engine/scene/Transform.h"

namespace Engine::Spline {

void SplineTool::SetPath(BezierPath path)
{
    _path = std::move(path);
    NotifyPathModified();
}

void SplineTool::NotifyPathModified()
{
    // The vertex path lives in world space: sample the path placed by the object's transform.
    std::vector<glm::vec3> world;
    world.reserve(_path.Points().size());
    const Scene::Transform& transform = GetTransform();
    for (const glm::vec3& p : _path.Points()) {
        world.push_back(transform.TransformPoint(p));
    }
    BezierPath placed = _path;
    placed.SetPoints(std::move(world), _path.IsClosed());
    _vertices = VertexPath(placed, Spacing, PathUp);
    PathUpdated();
}

} // namespace Engine::Spline
