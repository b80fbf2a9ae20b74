/*
 * Checks mesh data on the CPU: the built-in shapes, the two road builders and the JSON form of a
 * mesh. A shared helper validates a mesh and then tests its winding against its normals; the
 * shapes and the flat road strip both go through it. The other tests pin down vertex order, UVs
 * and indices, so a change to a builder's layout shows up here.
 */
#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/RoadMeshBuilder.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Engine::Render;

// Every triangle faces the way its normals point and every normal is unit length: what back-face culling
// and lighting rely on.
void ExpectOutwardFacing(const Mesh& mesh)
{
    SCOPED_TRACE(mesh.Name);
    // Validation has to come first, because the loops below index Vertices without a range check.
    // A failed ASSERT returns from this helper but not from the test that called it.
    ASSERT_NO_THROW(mesh.Validate());
    ASSERT_FALSE(mesh.Indices.empty());
    for (const Vertex& v : mesh.Vertices) {
        EXPECT_NEAR(glm::length(v.Normal), 1.0f, 1e-4f);
    }
    int facing = 0;
    for (std::size_t i = 0; i < mesh.Indices.size(); i += 3) {
        const Vertex& a = mesh.Vertices[mesh.Indices[i]];
        const Vertex& b = mesh.Vertices[mesh.Indices[i + 1]];
        const Vertex& c = mesh.Vertices[mesh.Indices[i + 2]];
        // With the corners in index order, this cross product points out of the front. For
        // (0,0,0), (0,0,1), (1,0,0) it is (0,1,0), so that order faces up.
        const glm::vec3 face = glm::cross(b.Position - a.Position, c.Position - a.Position);
        if (glm::length(face) < 1e-7f) {
            continue;  // the collapsed triangles at a sphere's poles
        }
        // Summing the three normals lets smooth shapes pass, where a corner normal need not equal
        // the face normal; the sign of the dot product is what counts.
        EXPECT_GT(glm::dot(face, a.Normal + b.Normal + c.Normal), 0.0f) << "triangle " << i / 3;
        ++facing;
    }
    // Fails for a mesh whose triangles were all skipped as collapsed, which would otherwise pass
    // unchecked.
    EXPECT_GT(facing, 0);
}

TEST(PrimitiveMeshesTest, ShapesFaceOutwardsWithTheirContentSizes)
{
    struct Case {
        Mesh Shape;
        glm::vec3 Min;
        glm::vec3 Max;
    };
    const std::vector<Case> cases = {
        {PrimitiveMeshes::Cube(), glm::vec3(-0.5f), glm::vec3(0.5f)},
        {PrimitiveMeshes::Sphere(), glm::vec3(-0.5f), glm::vec3(0.5f)},
        {PrimitiveMeshes::Cylinder(), {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {PrimitiveMeshes::Capsule(), {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {PrimitiveMeshes::Plane(), {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
        {PrimitiveMeshes::Cone(), {-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {PrimitiveMeshes::Quad(), {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        ExpectOutwardFacing(c.Shape);
        const Bounds bounds = c.Shape.ComputeBounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(bounds.Min[axis], c.Min[axis], 1e-4f) << c.Shape.Name;
            EXPECT_NEAR(bounds.Max[axis], c.Max[axis], 1e-4f) << c.Shape.Name;
        }
    }
    // The quad faces a camera that looks along +Z.
    EXPECT_EQ(PrimitiveMeshes::Quad().Vertices[0].Normal, glm::vec3(0.0f, 0.0f, -1.0f));
}

TEST(PrimitiveMeshesTest, BuiltinsAreSharedByName)
{
    // Builtin returns pointers, so equality here means the very same mesh object, not equal
    // contents.
    EXPECT_EQ(PrimitiveMeshes::Builtin("Sphere"), PrimitiveMeshes::Builtin("Sphere"));
    EXPECT_EQ(PrimitiveMeshes::Builtin("Capsule")->Name, "Capsule");
    EXPECT_EQ(PrimitiveMeshes::Builtin("Teapot"), nullptr);
    // A copy is another resource for the GPU caches.
    const Mesh copy = *PrimitiveMeshes::Builtin("Cube");
    EXPECT_NE(copy.Id(), PrimitiveMeshes::Builtin("Cube")->Id());
}

TEST(RoadMeshBuilderTest, StripFacesUpWithProgressAlongV)
{
    // The segments are 3 and 5 long (the second spans 4 by 3), 8 in total. V is the distance
    // travelled over the total, so the middle point gets 3/8. Each point has a left and then a
    // right vertex, which makes vertex 2 the left edge of the middle point and vertex 5 the right
    // edge of the last.
    const std::vector<glm::vec3> path = {{0, 0, 0}, {0, 0, 3}, {4, 0, 6}};
    const Mesh road = RoadMeshBuilder::Build(path, 2.0f);
    ExpectOutwardFacing(road);
    ASSERT_EQ(road.Vertices.size(), 6u);
    EXPECT_FLOAT_EQ(road.Vertices[0].Uv.y, 0.0f);
    EXPECT_FLOAT_EQ(road.Vertices[2].Uv.y, 3.0f / 8.0f);
    EXPECT_FLOAT_EQ(road.Vertices[5].Uv.y, 1.0f);
    // Left of a road heading +Z is -X; the strip is as wide as asked.
    EXPECT_NEAR(road.Vertices[0].Position.x, -1.0f, 1e-5f);
    EXPECT_NEAR(road.Vertices[1].Position.x, 1.0f, 1e-5f);

    // One point, or two at the same place, gives no direction to lay the strip along, so the
    // builder throws instead of returning a mesh.
    EXPECT_THROW(RoadMeshBuilder::Build(std::vector<glm::vec3>{{1, 0, 1}}, 1.0f), std::invalid_argument);
    EXPECT_THROW(RoadMeshBuilder::Build(std::vector<glm::vec3>{{1, 0, 1}, {1, 0, 1}}, 1.0f), std::invalid_argument);
}

TEST(MeshTest, ContentMeshesRoundTripAndBadOnesNameTheProblem)
{
    const std::vector<glm::vec3> path = {{0, 0, 0}, {0, 0, 5}};
    const Mesh road = RoadMeshBuilder::Build(path, 1.0f);
    const Mesh loaded = Mesh::FromJson(road.ToJson(), "Scenes/Level1/Road0");
    ASSERT_EQ(loaded.Vertices.size(), road.Vertices.size());
    EXPECT_EQ(loaded.Indices, road.Indices);
    // Two points give four vertices, so index 3 is the last one. The comparison is exact: floats
    // must survive the trip through text unchanged.
    EXPECT_EQ(loaded.Vertices[3].Uv, road.Vertices[3].Uv);
    EXPECT_EQ(loaded.Vertices[3].Position, road.Vertices[3].Position);

    // Index 3 is the first one out of range for three vertices, and six normal values make two
    // entries for one position.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"[1, 2]", "expected an object"},
        {R"({"Indices": []})", "\"Positions\" is missing"},
        {R"({"Positions": [0, 0], "Indices": []})", "groups of 3"},
        {R"({"Positions": [0, 0, 0, 1, 0, 0, 0, 0, 1], "Indices": [0, 1, 3]})", "past its 3 vertices"},
        {R"({"Positions": [0, 0, 0], "Normals": [0, 1, 0, 0, 1, 0], "Indices": []})", "one entry per position"},
        {R"({"Positions": [0, 0, "x"], "Indices": []})", "Positions[2]"},
    };
    for (const auto& [text, expected] : bad) {
        try {
            Mesh::FromJson(text, "Road.json");
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("Road.json"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

} // namespace

TEST(RoadMeshBuilderTest, SectionStripHasEightVerticesPerPointAndVFromTheVertexPathTimes)
{
    using Engine::Spline::BezierPath;
    using Engine::Spline::VertexPath;
    const VertexPath open(BezierPath({{0, 0, 0}, {0, 0, 4}, {3, 0, 8}}), 0.5f);
    const std::size_t n = open.NumPoints();
    ASSERT_GE(n, 3u);
    Mesh road;
    // The width is applied to each side: 0.5 left and 0.5 right make the 1.0 measured below.
    RoadMeshBuilder::CreateRoadMesh(open, -0.5f, road);
    ASSERT_EQ(road.Vertices.size(), 8 * n);
    EXPECT_EQ(road.Indices.size(), 6 * (n - 1)) << "an open path has no closing stretch";
    ASSERT_NO_THROW(road.Validate());
    for (std::size_t i = 0; i < n; ++i) {
        // Each point owns a block of eight vertices: 0 and 1 are the top edges, 2 lies below 0,
        // and 4 carries a zero UV.
        const auto& a = road.Vertices[8 * i];
        const auto& b = road.Vertices[8 * i + 1];
        EXPECT_FLOAT_EQ(a.Uv.y, open.Times()[i]);
        EXPECT_EQ(a.Uv.x, 0.0f);
        EXPECT_EQ(b.Uv.x, 1.0f);
        EXPECT_NEAR(glm::distance(a.Position, b.Position), 1.0f, 1e-4f) << "a negative width counts as its size";
        EXPECT_NEAR(road.Vertices[8 * i + 2].Position.y, a.Position.y - 1.0f, 1e-4f) << "the lower edge, one below";
        EXPECT_EQ(road.Vertices[8 * i + 4].Uv, glm::vec2(0.0f));
    }
    // The top faces up, as the engine winds front faces (clockwise seen from above).
    const glm::vec3 face = glm::cross(road.Vertices[road.Indices[1]].Position - road.Vertices[road.Indices[0]].Position,
                                      road.Vertices[road.Indices[2]].Position - road.Vertices[road.Indices[0]].Position);
    EXPECT_GT(face.y, 0.0f);

    const VertexPath loop(BezierPath({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true), 0.5f);
    Mesh ring;
    RoadMeshBuilder::CreateRoadMesh(loop, 0.4f, ring);
    const std::size_t m = loop.NumPoints();
    ASSERT_EQ(ring.Indices.size(), 6 * m);
    // The last quad joins point m - 1 to point 0.
    const std::vector<std::uint32_t> last(ring.Indices.end() - 6, ring.Indices.end());
    // Wrapping past the last point returns to vertices 0 and 1. With m = 10 the base is 72, and
    // the two triangles are 72, 0, 73 and 73, 0, 1.
    const auto base = static_cast<std::uint32_t>(8 * (m - 1));
    EXPECT_EQ(last, (std::vector<std::uint32_t>{base, 0, base + 1, base + 1, 0, 1}));
}
