#pragma once

#include <string>

namespace Engine::Scene {
class Transform;
}

namespace Engine::Nav {

// A scene component that carries a point graph, such as a road section: the graph's name and the
// holder whose children, in order, are its nodes. NavigationGraphs collects every one in its scene.
class IPointGraphSource {
public:
    virtual ~IPointGraphSource() = default;
    virtual std::string PointGraphName() const = 0;
    // Null: the graph has no nodes.
    virtual const Scene::Transform* PointGraphNodes() const = 0;
};

} // namespace Engine::Nav
