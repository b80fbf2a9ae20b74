#include "engine/render/RoadMeshBuilder.h"

#include <glm/geometric.hpp>

#include <stdexcept>
#include <vector>

namespace Engine::Render::RoadMeshBuilder {

Mesh Build(std::span<const glm::vec3> points, float width, float lift)
{
    if (points.size() < 2) {
        throw std::invalid_argument("[Road mesh]: a road needs at least two points");
    }
    std::vector<float> distance(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        distance[i] = distance[i - 1] + glm::length(points[i] - points[i - 1]);
    }
    const float total = distance.back();
    if (total <= 0.0f) {
        throw std::invalid_argument("[Road mesh]: the road's points are all in one place");
    }
    Mesh mesh;
    mesh.Name = "Road";
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec3 previous = points[i == 0 ? 0 : i - 1];
        const glm::vec3 next = points[i + 1 < points.size() ? i + 1 : i];
        glm::vec3 along = next - previous;
        along.y = 0.0f;
        if (glm::length(along) < 1e-6f) {
            along = glm::vec3(0.0f, 0.0f, 1.0f);
        }
        // Left-handed, Y up: the right of a direction is up × forward.
        const glm::vec3 right = glm::normalize(glm::cross(up, glm::normalize(along)));
        const glm::vec3 centre = points[i] + up * lift;
        const float v = distance[i] / total;
        mesh.Vertices.push_back(Vertex{centre - right * (0.5f * width), up, {0.0f, v}});
        mesh.Vertices.push_back(Vertex{centre + right * (0.5f * width), up, {1.0f, v}});
    }
    for (std::uint32_t i = 0; i + 1 < points.size(); ++i) {
        const std::uint32_t a = i * 2;
        // Clockwise seen from above: left, next left, next right; left, next right, right.
        mesh.Indices.insert(mesh.Indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
    return mesh;
}

} // namespace Engine::Render::RoadMeshBuilder
