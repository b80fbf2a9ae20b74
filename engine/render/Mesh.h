#pragma once

#include "engine/render/ResourceId.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Render {

struct Vertex {
    glm::vec3 Position{0.0f};
    glm::vec3 Normal{0.0f, 1.0f, 0.0f};
    glm::vec2 Uv{0.0f};
};

struct Bounds {
    glm::vec3 Min{0.0f};
    glm::vec3 Max{0.0f};
    glm::vec3 Centre() const { return (Min + Max) * 0.5f; }
    glm::vec3 Size() const { return Max - Min; }
};

// Triangles in the engine's left-handed frame, front faces wound clockwise as seen from outside (so that
// cross(b - a, c - a) points along the outer normal). The renderer uploads a mesh the first time it is
// drawn and again whenever its version changes.
class Mesh {
public:
    std::string Name;
    std::vector<Vertex> Vertices;
    std::vector<std::uint32_t> Indices;

    std::uint64_t Id() const { return _id.Value(); }
    std::uint64_t Version() const { return _version; }
    // Call after changing the vertices or indices of a mesh that has been drawn.
    void MarkChanged() { ++_version; }
    Bounds ComputeBounds() const;
    // Throws std::logic_error naming the mesh when an index is out of range or the count is not triangles.
    void Validate() const;

    // A content mesh (a road strip made by the road tool): {"Name", "Positions": [x, y, z, ...],
    // "Normals": [...], "Uvs": [u, v, ...], "Indices": [...]}. Throws std::runtime_error naming `origin`.
    static Mesh FromJson(std::string_view text, const std::string& origin);
    std::string ToJson() const;

private:
    ResourceId _id;
    std::uint64_t _version = 1;
};

} // namespace Engine::Render
