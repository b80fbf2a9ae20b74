/*
 * Builds the engine's built-in meshes from code and hands them out as shared, cached instances.
 * Each shape function fills an empty Mesh with vertices and index triples; sphere and capsule
 * share one ring generator, while cylinder and cone are closed by the same disc helper. Triangle
 * order is left unsettled until FaceOutwards runs, so that call comes after the last vertex and
 * index are in place. Builtin alone keeps state: a mutex-guarded map that holds each shape, built
 * with its default arguments, from the first request for its name.
 */
#include "engine/render/PrimitiveMeshes.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <map>
#include <mutex>
#include <string>

namespace Engine::Render::PrimitiveMeshes {

namespace {

constexpr float Pi = glm::pi<float>();

// Returns the new vertex's index rather than a reference, because a later push_back may move the
// vertex storage while the index stays valid.
std::uint32_t AddVertex(Mesh& mesh, glm::vec3 position, glm::vec3 normal, glm::vec2 uv)
{
    mesh.Vertices.push_back(Vertex{position, normal, uv});
    return static_cast<std::uint32_t>(mesh.Vertices.size() - 1);
}

// Splits the quad along its a-c diagonal. The corners must run round the outline, in either
// direction; a crossed order would give overlapping triangles.
void AddQuad(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    mesh.Indices.insert(mesh.Indices.end(), {a, b, c, a, c, d});
}

// Generators list corners in whichever order is natural; this turns every triangle to face its normals.
void FaceOutwards(Mesh& mesh)
{
    // The `i + 2` bound skips an incomplete last triple and also copes with an empty index list.
    for (std::size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
        const Vertex& a = mesh.Vertices[mesh.Indices[i]];
        const Vertex& b = mesh.Vertices[mesh.Indices[i + 1]];
        const Vertex& c = mesh.Vertices[mesh.Indices[i + 2]];
        const glm::vec3 face = glm::cross(b.Position - a.Position, c.Position - a.Position);
        // A negative dot product means the winding normal points against the summed vertex
        // normals, and swapping two corners reverses it. Zero-area triangles, such as those at a
        // sphere's pole, give about zero and their order does not matter.
        if (glm::dot(face, a.Normal + b.Normal + c.Normal) < 0.0f) {
            std::swap(mesh.Indices[i + 1], mesh.Indices[i + 2]);
        }
    }
}

// A disc of `segments` at height y facing `normalY` (+1 up, -1 down).
void AddDisc(Mesh& mesh, int segments, float radius, float y, float normalY)
{
    const glm::vec3 normal(0.0f, normalY, 0.0f);
    const std::uint32_t centre = AddVertex(mesh, {0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
    // Read after the centre vertex is added, so it is the index of the first rim vertex.
    const std::uint32_t first = static_cast<std::uint32_t>(mesh.Vertices.size());
    // The rim has segments + 1 vertices, the last at the same place as the first, so the fan below
    // can use first + s + 1 without wrapping. With 24 segments that is 25 rim vertices and 24
    // triangles.
    for (int s = 0; s <= segments; ++s) {
        const float angle = 2.0f * Pi * static_cast<float>(s) / static_cast<float>(segments);
        const float x = std::cos(angle);
        const float z = std::sin(angle);
        AddVertex(mesh, {x * radius, y, z * radius}, normal, {0.5f + 0.5f * x, 0.5f + 0.5f * z});
    }
    for (int s = 0; s < segments; ++s) {
        mesh.Indices.insert(mesh.Indices.end(), {centre, first + s, first + s + 1});
    }
}

// Rings of a sphere of `radius`; rows above the equator are lifted by `lift`, those below lowered, which
// turns the sphere into a capsule. `v` runs from 1 at the top to 0 at the bottom.
void AddRoundBody(Mesh& mesh, int segments, int rings, float radius, float lift)
{
    const bool capsule = lift > 0.0f;
    // A capsule has one extra row because its equator appears twice, once lifted and once lowered.
    // With rings = 8 there are 17 bands between rows 0 and 17.
    const int rows = capsule ? rings * 2 + 1 : rings;
    const std::uint32_t first = static_cast<std::uint32_t>(mesh.Vertices.size());
    for (int r = 0; r <= rows; ++r) {
        float theta = 0.0f;
        float offset = 0.0f;
        if (capsule) {
            // Upper hemisphere rows 0..rings, lower rows rings+1..2*rings+1, the equator ring doubled.
            const bool upper = r <= rings;
            // Stepping back by one below the equator repeats its angle. With rings = 8, rows 8 and
            // 9 both get k = 8 and theta = pi / 2, but offsets +lift and -lift, so the band
            // between them becomes the straight wall.
            const int k = upper ? r : r - 1;
            theta = 0.5f * Pi * static_cast<float>(k) / static_cast<float>(rings);
            offset = upper ? lift : -lift;
        } else {
            theta = Pi * static_cast<float>(r) / static_cast<float>(rings);
        }
        // For the built-in capsule (radius 0.5, lift 0.5) the top row is at 1, the two equator
        // rows at 0.5 and -0.5, and the bottom row at -1. Dividing by total then gives v = 1,
        // 0.75, 0.25 and 0.
        const float height = radius * std::cos(theta) + offset;
        const float total = radius + lift;
        // The seam column is stored twice so that u can end at 1; sharing it with column 0 would
        // squeeze the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * Pi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 normal(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            const glm::vec3 position(normal.x * radius, height, normal.z * radius);
            AddVertex(mesh, position, normal,
                      {static_cast<float>(s) / static_cast<float>(segments), 0.5f + 0.5f * height / total});
        }
    }
    // Must equal the number of vertices written per row above, seam included, or the quads would
    // join the wrong columns.
    const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = first + r * stride + s;
            AddQuad(mesh, a, a + 1, a + stride + 1, a + stride);
        }
    }
}

} // namespace

// Every face gets four vertices of its own, 24 in total, because a corner shared between faces
// could hold only one normal and one uv.
Mesh Cube()
{
    Mesh mesh;
    mesh.Name = "Cube";
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (const float sign : {1.0f, -1.0f}) {
            const glm::vec3 normal = axes[axis] * sign;
            // The other two axes span the face. In this cyclic order u cross v points along +axis,
            // so the quads come out right for sign +1 and are turned by FaceOutwards for sign -1.
            const glm::vec3 u = axes[(axis + 1) % 3];
            const glm::vec3 v = axes[(axis + 2) % 3];
            const std::uint32_t a = AddVertex(mesh, 0.5f * (normal - u - v), normal, {0, 0});
            const std::uint32_t b = AddVertex(mesh, 0.5f * (normal + u - v), normal, {1, 0});
            const std::uint32_t c = AddVertex(mesh, 0.5f * (normal + u + v), normal, {1, 1});
            const std::uint32_t d = AddVertex(mesh, 0.5f * (normal - u + v), normal, {0, 1});
            AddQuad(mesh, a, b, c, d);
        }
    }
    FaceOutwards(mesh);
    return mesh;
}

Mesh Sphere(int segments, int rings)
{
    Mesh mesh;
    mesh.Name = "Sphere";
    // Two rings are the least that give a row between the poles; with one, every vertex would lie
    // on the axis. Zero lift selects the plain sphere path.
    AddRoundBody(mesh, std::max(segments, 3), std::max(rings, 2), 0.5f, 0.0f);
    FaceOutwards(mesh);
    return mesh;
}

Mesh Capsule(int segments, int rings)
{
    Mesh mesh;
    mesh.Name = "Capsule";
    // One ring is enough here, since the doubled equator already gives two rows with width. Radius
    // 0.5 plus lift 0.5 makes the total height 2.
    AddRoundBody(mesh, std::max(segments, 3), std::max(rings, 1), 0.5f, 0.5f);
    FaceOutwards(mesh);
    return mesh;
}

Mesh Cylinder(int segments)
{
    Mesh mesh;
    mesh.Name = "Cylinder";
    segments = std::max(segments, 3);
    const std::uint32_t first = static_cast<std::uint32_t>(mesh.Vertices.size());
    for (int s = 0; s <= segments; ++s) {
        const float angle = 2.0f * Pi * static_cast<float>(s) / static_cast<float>(segments);
        const glm::vec3 normal(std::cos(angle), 0.0f, std::sin(angle));
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        AddVertex(mesh, normal * 0.5f + glm::vec3(0, 1, 0), normal, {u, 1});
        AddVertex(mesh, normal * 0.5f - glm::vec3(0, 1, 0), normal, {u, 0});
    }
    for (int s = 0; s < segments; ++s) {
        // Vertices were added in top and bottom pairs, so column s starts at 2 * s: a is its top,
        // a + 1 its bottom, a + 2 and a + 3 the next column's.
        const std::uint32_t a = first + s * 2;
        AddQuad(mesh, a, a + 2, a + 3, a + 1);
    }
    // The caps add their own rim vertices, because the side's rim normals point outwards and
    // cannot serve a flat cap.
    AddDisc(mesh, segments, 0.5f, 1.0f, 1.0f);
    AddDisc(mesh, segments, 0.5f, -1.0f, -1.0f);
    FaceOutwards(mesh);
    return mesh;
}

Mesh Cone(int segments)
{
    Mesh mesh;
    mesh.Name = "Cone";
    segments = std::max(segments, 3);
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    const float slope = 0.5f;
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2.0f * Pi * static_cast<float>(s) / static_cast<float>(segments);
        const float a1 = 2.0f * Pi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const float am = 0.5f * (a0 + a1);
        const auto sideNormal = [&](float angle) {
            return glm::normalize(glm::vec3(std::cos(angle), slope, std::sin(angle)));
        };
        // Each segment has its own apex vertex with the normal of its middle angle, since one
        // shared apex could not point along every side.
        const std::uint32_t apex = AddVertex(mesh, {0, 1, 0}, sideNormal(am), {0.5f, 1});
        const std::uint32_t b = AddVertex(mesh, {0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)}, sideNormal(a0),
                                          {static_cast<float>(s) / segments, 0});
        const std::uint32_t c = AddVertex(mesh, {0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)}, sideNormal(a1),
                                          {static_cast<float>(s + 1) / segments, 0});
        mesh.Indices.insert(mesh.Indices.end(), {apex, b, c});
    }
    AddDisc(mesh, segments, 0.5f, 0.0f, -1.0f);
    FaceOutwards(mesh);
    return mesh;
}

Mesh Plane(int cells)
{
    Mesh mesh;
    mesh.Name = "Plane";
    cells = std::max(cells, 1);
    const glm::vec3 up(0, 1, 0);
    // One more vertex than cells each way: the default 10 cells give 121 vertices and 200
    // triangles, always over the same 10 by 10 area.
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            const float u = static_cast<float>(x) / cells;
            const float v = static_cast<float>(z) / cells;
            AddVertex(mesh, {10.0f * (u - 0.5f), 0.0f, 10.0f * (v - 0.5f)}, up, {u, v});
        }
    }
    const std::uint32_t stride = static_cast<std::uint32_t>(cells + 1);
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const std::uint32_t a = z * stride + x;
            AddQuad(mesh, a, a + 1, a + stride + 1, a + stride);
        }
    }
    FaceOutwards(mesh);
    return mesh;
}

Mesh Quad()
{
    Mesh mesh;
    mesh.Name = "Quad";
    const glm::vec3 normal(0, 0, -1);
    const std::uint32_t a = AddVertex(mesh, {-0.5f, -0.5f, 0}, normal, {0, 0});
    const std::uint32_t b = AddVertex(mesh, {0.5f, -0.5f, 0}, normal, {1, 0});
    const std::uint32_t c = AddVertex(mesh, {0.5f, 0.5f, 0}, normal, {1, 1});
    const std::uint32_t d = AddVertex(mesh, {-0.5f, 0.5f, 0}, normal, {0, 1});
    // In this order the triangles face +Z, so FaceOutwards turns both to match the -Z normal.
    AddQuad(mesh, a, b, c, d);
    FaceOutwards(mesh);
    return mesh;
}

std::shared_ptr<const Mesh> Builtin(std::string_view name)
{
    static std::mutex guard;
    static std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> cache;
    // The lock is held while the mesh is built too, so two threads asking for the same name cannot
    // build it twice.
    const std::lock_guard lock(guard);
    if (const auto it = cache.find(name); it != cache.end()) {
        return it->second;
    }
    Mesh mesh;
    if (name == "Cube") {
        mesh = Cube();
    } else if (name == "Sphere") {
        mesh = Sphere();
    } else if (name == "Cylinder") {
        mesh = Cylinder();
    } else if (name == "Capsule") {
        mesh = Capsule();
    } else if (name == "Plane") {
        mesh = Plane();
    } else if (name == "Cone") {
        mesh = Cone();
    } else if (name == "Quad") {
        mesh = Quad();
    } else {
        // Leaves before the cache is touched, so unknown names do not accumulate in it.
        return nullptr;
    }
    auto shared = std::make_shared<const Mesh>(std::move(mesh));
    cache.emplace(std::string(name), shared);
    return shared;
}

} // namespace Engine::Render::PrimitiveMeshes
