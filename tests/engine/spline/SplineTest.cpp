/*
 * Checks the spline classes by building short paths whose geometry can be worked out by hand. A
 * BezierPath holds the anchors, a VertexPath samples it at a given spacing, and the queries by
 * distance, time and nearest point run on those samples. The tool test puts the same chain behind
 * a component: setting or notifying a path rebuilds the vertices in world space, then calls the
 * tool back. The scene is reset before and after that test, because its objects live in shared
 * state.
 */
#include "engine/spline/SplineTool.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Engine::Spline;
using Engine::Core::MathUtil::Approximately;

TEST(VertexPathTest, OpenPathHasLengthTimesTangentsAndNormals)
{
    const VertexPath path(BezierPath({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}), 0.5f);
    EXPECT_NEAR(path.Length(), 10.0f, 1e-3f);
    // A length of 10 at a spacing of 0.5 gives at least 20 points. This is an ASSERT because
    // front() and back() below need a non-empty container.
    ASSERT_GE(path.NumPoints(), 20u);
    EXPECT_FLOAT_EQ(path.Times().front(), 0.0f);
    EXPECT_FLOAT_EQ(path.Times().back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(path.Times().begin(), path.Times().end()));
    for (std::size_t i = 0; i < path.NumPoints(); ++i) {
        EXPECT_TRUE(Approximately(path.Tangents()[i], {1, 0, 0}));
        // Right of the way, seen from above in a left-handed frame.
        EXPECT_TRUE(Approximately(path.Normals()[i], {0, 0, -1}));
    }
    EXPECT_TRUE(Approximately(path.GetPointAtDistance(2.5f), {2.5f, 0, 0}, 1e-3f));
    EXPECT_TRUE(Approximately(path.GetPointAtDistance(12.0f, EndOfPath::Stop), {10, 0, 0}, 1e-3f));
    // 12 is 2 past the end at 10, so Reverse walks back to 8.
    EXPECT_TRUE(Approximately(path.GetPointAtDistance(12.0f, EndOfPath::Reverse), {8, 0, 0}, 1e-3f));
    EXPECT_TRUE(Approximately(path.GetPointAtTime(0.5f), {5, 0, 0}, 1e-3f));
    EXPECT_NEAR(path.GetClosestDistanceAlongPath({3, 4, 1}), 3.0f, 1e-3f);
    EXPECT_FALSE(path.IsClosedLoop());
}

TEST(VertexPathTest, ClosedPlanarLoopJoinsItsEnds)
{
    // The corners have heights 2 and 5 on purpose: the XZ space must flatten them to y = 0.
    const BezierPath bezier({{0, 2, 0}, {10, 0, 0}, {10, 0, 10}, {0, 5, 10}}, true, PathSpace::XZ);
    EXPECT_EQ(bezier.SegmentCount(), 4);
    const VertexPath path(bezier, 0.2f);
    EXPECT_TRUE(path.IsClosedLoop());
    EXPECT_EQ(path.Space(), PathSpace::XZ);
    // The last sample lies before the seam, so its time stays below 1.
    EXPECT_LT(path.Times().back(), 1.0f);
    for (const glm::vec3& p : path.Points()) {
        EXPECT_FLOAT_EQ(p.y, 0.0f);
    }
    // A smooth loop through the corners of a 10 x 10 square bulges out of the square, but stays inside the
    // circle through its corners.
    EXPECT_GT(path.Length(), 40.0f);
    EXPECT_LT(path.Length(), 10.0f * std::numbers::sqrt2_v<float> * std::numbers::pi_v<float>);
    EXPECT_TRUE(Approximately(path.GetPointAtDistance(path.Length()), path.Points().front(), 1e-3f));
    EXPECT_TRUE(Approximately(path.GetPointAtDistance(-1.0f), path.GetPointAtDistance(path.Length() - 1.0f), 1e-3f));
}

namespace {

class RoadTool : public SplineTool {
public:
    int Rebuilds = 0;
    float LastLength = 0.0f;

protected:
    void PathUpdated() override
    {
        ++Rebuilds;
        // Reads the vertices inside the callback, so the test also fails if the callback comes
        // before the rebuild.
        LastLength = Vertices().Length();
    }
};

} // namespace

TEST(SplineToolTest, EditsRebuildTheWorldVertexPathAndCallTheTool)
{
    Engine::Scene::SceneManager::Reset();
    auto& object = Engine::Scene::GameObject::Create("Road");
    object.GetTransform().SetPosition({0, 0, 100});
    auto& tool = object.AddComponent<RoadTool>();
    tool.SetPath(BezierPath({{0, 0, 0}, {0, 0, 4}}));
    EXPECT_EQ(tool.Rebuilds, 1);
    EXPECT_NEAR(tool.LastLength, 4.0f, 1e-3f);
    EXPECT_TRUE(Approximately(tool.Vertices().Points().front(), {0, 0, 100}));
    tool.NotifyPathModified();
    EXPECT_EQ(tool.Rebuilds, 2);
    Engine::Scene::SceneManager::Reset();
}
