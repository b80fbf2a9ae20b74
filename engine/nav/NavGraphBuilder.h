#pragma once

#include "engine/nav/NavGraphs.h"

#include <glm/vec3.hpp>

#include <functional>
#include <string>
#include <vector>

namespace Engine::Nav {

// The grid graph's area: a box over the ground cut into square cells. Nodes sit on the box's floor.
struct GridGraphSettings {
    glm::vec3 Center{0.0f};
    glm::vec3 Size{0.0f};   // world units; Y is the height tested for blocking colliders
    float CellSize = 1.0f;  // world units
};

// Builds the navigation graphs of a scene.
// - The grid graph: one node per cell, walkable unless `blocked(cellCentre, halfExtents)` says a solid
//   collider fills the cell's box; links to the eight neighbours, a diagonal only where both cells beside
//   it are walkable too (no corner is cut).
// - Point graphs: one per road section, named by its graph id, its nodes in order and linked one to the
//   next. Graphs take bits 1.. in the order of their names, so a name keeps its bit however the scene is
//   laid out. Where an end node of one section lies within the join distance of an end node of another,
//   the two are linked, so the union of a road's sections gives one path across them.
// Build throws std::runtime_error naming the scene for more road graphs than a mask holds (31), for two
// sections with one graph id, and for a grid area that is empty or has a cell size that is not positive.
class NavGraphBuilder {
public:
    using BlockedTest = std::function<bool(const glm::vec3& center, const glm::vec3& halfExtents)>;

    explicit NavGraphBuilder(std::string sceneName) : _sceneName(std::move(sceneName)) {}

    void SetGrid(const GridGraphSettings& settings, BlockedTest blocked);
    void AddPointGraph(std::string name, std::vector<glm::vec3> nodes);
    // World units between two section ends that count as meeting (default 0.1).
    void SetJoinDistance(float distance) { _joinDistance = distance; }

    [[nodiscard]] NavGraphs Build() const;

private:
    struct PointGraph {
        std::string Name;
        std::vector<glm::vec3> Nodes;
    };

    std::string _sceneName;
    bool _hasGrid = false;
    GridGraphSettings _grid;
    BlockedTest _blocked;
    std::vector<PointGraph> _pointGraphs;
    float _joinDistance = 0.1f;
};

} // namespace Engine::Nav
