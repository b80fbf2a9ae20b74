#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Engine::Nav {

class NavGraphs;

// The navigation graphs of a level scene, built when the scene starts (after every object of it is
// awake) and put in place for the navigation module until the component goes:
// - the grid graph over the box Center/Size cut into CellSize cells, a cell blocked where a solid
//   (non-trigger) collider of the BlockingLayers overlaps it;
// - one point graph per IPointGraphSource of the same scene (the road sections), joined where their
//   ends lie within JoinDistance of each other.
// A scene with more than 31 road graphs, two with one name or a grid without area fails to build: the
// error names the scene and the level is left without graphs.
class NavigationGraphs : public Scene::Component {
public:
    glm::vec3 Center{0.0f};
    glm::vec3 Size{20.0f, 2.0f, 20.0f};
    float CellSize = 1.0f;
    std::uint32_t BlockingLayers = ~(1u << 2);  // every layer but IgnoreRaycast
    float JoinDistance = 0.1f;

    // Builds the scene's graphs from its colliders and point-graph sources as they are now.
    [[nodiscard]] NavGraphs Build() const;
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void Start() override;
    void OnDestroy() override;
};

} // namespace Engine::Nav
