/*
 * Turns a line of road points into triangle strips, in two independent ways. Build takes bare
 * points, measures the distance along them first and then lays a left and right vertex at each
 * one, returning a new mesh. CreateRoadMesh takes a vertex path that already carries tangents,
 * normals and times, and refills a mesh the caller owns. Both emit vertices in point order, so the
 * index arithmetic relies on a fixed number of vertices per point.
 */
#include "engine/render/RoadMeshBuilder.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace Engine::Render::RoadMeshBuilder {

Mesh Build(std::span<const glm::vec3> points, float width, float lift)
{
    if (points.size() < 2) {
        throw std::invalid_argument("[Road mesh]: a road needs at least two points");
    }
    // Running length up to each point. Points at z 0, 3 and 4 give distances 0, 3, 4 and so v
    // values 0, 0.75, 1.
    std::vector<float> distance(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        distance[i] = distance[i - 1] + glm::length(points[i] - points[i - 1]);
    }
    const float total = distance.back();
    // This also keeps the division by total below from being a division by zero.
    if (total <= 0.0f) {
        throw std::invalid_argument("[Road mesh]: the road's points are all in one place");
    }
    Mesh mesh;
    mesh.Name = "Road";
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The direction at a point runs from its previous to its next neighbour; the end points
        // stand in for their missing neighbour.
        const glm::vec3 previous = points[i == 0 ? 0 : i - 1];
        const glm::vec3 next = points[i + 1 < points.size() ? i + 1 : i];
        glm::vec3 along = next - previous;
        along.y = 0.0f;
        // A vertical or zero direction cannot be normalised, so it falls back to +Z.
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
    // Three points give six vertices and four triangles; the first stretch is 0, 2, 3 and 0, 3, 1.
    for (std::uint32_t i = 0; i + 1 < points.size(); ++i) {
        const std::uint32_t a = i * 2;
        // Clockwise seen from above: left, next left, next right; left, next right, right.
        mesh.Indices.insert(mesh.Indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
    return mesh;
}

void CreateRoadMesh(const Spline::VertexPath& path, float roadWidth, Mesh& mesh)
{
    const std::size_t n = path.NumPoints();
    // Here the width reaches out to each side of the centre, while in Build it is the whole width.
    const float width = std::fabs(roadWidth);
    const bool closed = path.IsClosedLoop();
    mesh.Vertices.assign(8 * n, Vertex{glm::vec3{0.0f}, glm::vec3{0.0f}, glm::vec2{0.0f}});
    mesh.Indices.clear();
    if (n >= 2) {
        mesh.Indices.reserve(6 * (closed ? n : n - 1));
    }
    const auto total = static_cast<std::uint32_t>(8 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 tangent = path.Tangents()[i];
        glm::vec3 up;
        glm::vec3 right;
        if (path.Space() == Spline::PathSpace::XYZ) {
            up = path.Up();
            right = glm::cross(up, tangent);
        } else {
            up = glm::cross(tangent, path.Normals()[i]);
            right = path.Normals()[i];
        }
        const glm::vec3 a = path.Points()[i] - right * width;
        const glm::vec3 b = path.Points()[i] + right * width;
        const float time = path.Times()[i];
        Vertex* v = &mesh.Vertices[8 * i];
        const glm::vec3 positions[8] = {a, b, a - up, b - up, a, b, a - up, b - up};
        const glm::vec3 normals[8] = {up, up, -up, -up, -right, right, -right, right};
        for (int k = 0; k < 8; ++k) {
            v[k].Position = positions[k];
            v[k].Normal = normals[k];
        }
        v[0].Uv = glm::vec2(0.0f, time);
        v[1].Uv = glm::vec2(1.0f, time);
        // The last point starts a stretch only on a closed loop.
        if (n >= 2 && (i + 1 < n || closed)) {
            const auto base = static_cast<std::uint32_t>(8 * i);
            for (const std::uint32_t m : {0u, 8u, 1u, 1u, 8u, 9u}) {
                // The modulo wraps the closing stretch: with 4 points, base 24 gives 24, 0, 25 and
                // 25, 0, 1.
                mesh.Indices.push_back((base + m) % total);
            }
        }
    }
    mesh.MarkChanged();
}

} // namespace Engine::Render::RoadMeshBuilder
