/*
 * Runs path searches, agents and avoidance as components inside a headless application and checks
 * what they do frame by frame. A searcher queues a request, the navigation phase answers it and
 * calls the listeners, and the agents then walk along the path in that same phase. The graphs, the
 * queue and the pool of paths are static and shared by all of them, so the fixture resets them,
 * and a path that is to outlast its searcher's use has to be claimed. The later tests compare
 * avoidance with a plain reference sum, build graphs from scene objects, and load the components
 * from a template.
 */
#include "engine/nav/AvoidanceController.h"
#include "engine/nav/IPointGraphSource.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGraphBuilder.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/NavigationGraphs.h"
#include "engine/nav/Path.h"
#include "engine/nav/PathSearcher.h"

#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/ObjectTree.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Engine::Nav;
using Engine::Core::FramePhase;
using Engine::Scene::GameObject;
using Engine::Scene::SceneManager;

namespace {

// A road section as the game lays one out: a graph id and a holder of node objects.
class TestRoad : public Engine::Scene::Component, public IPointGraphSource {
public:
    // Becomes the name of the graph and so decides its mask bit; it has to be set before the frame
    // in which the graphs are built.
    std::string Graph;
    std::string PointGraphName() const override { return Graph; }
    // The road object itself is the holder, so its child objects are the nodes.
    const Engine::Scene::Transform* PointGraphNodes() const override { return &GetTransform(); }
};

// An open grid of `size` x `size` unit cells, cell (0, 0) centred on the origin.
NavGraphs OpenGrid(int size)
{
    NavGraphBuilder builder("TestScene");
    // For size 20 this is 9.5: the grid covers -0.5 to 19.5 and the cell centres are 0 to 19. The
    // empty probe blocks nothing.
    const float half = static_cast<float>(size) * 0.5f - 0.5f;
    builder.SetGrid(GridGraphSettings{{half, 1.0f, half}, {static_cast<float>(size), 2.0f, static_cast<float>(size)}, 1.0f},
                    {});
    return builder.Build();
}

// Distance on the ground plane; height is left out because agents steer in x and z.
float Ground(const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2{a.x, a.z}, glm::vec2{b.x, b.z}); }

// Gives each test a fresh scene, physics world and application. The navigation state is static, so
// it has to be cleared after a test as well, or the next one would start with these graphs.
class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneManager::Reset();
        Engine::Physics::Physics::Reset();
        _app = std::make_unique<Engine::App::Application>(std::make_unique<Engine::App::HeadlessBackend>());
    }
    void TearDown() override
    {
        // The scene's objects are removed while the application still exists; the static
        // navigation and physics state is cleared after both are gone.
        SceneManager::Reset();
        _app.reset();
        Navigation::Reset();
        Engine::Physics::Physics::Reset();
    }

    Engine::App::Application& App() { return *_app; }
    // A step is one frame of 1/60 s, which the tests use to turn speeds into distances: 6 units
    // per second is 0.1 per frame.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            App().Step();
        }
    }

    // Puts an agent and its searcher on one object, since an agent asks the searcher beside it for
    // paths. The scene owns the object, so the returned reference ends with it.
    static NavAgent& Walker(const std::string& name, const glm::vec3& at, float speed, GraphMask mask)
    {
        GameObject& object = GameObject::Create(name);
        object.GetTransform().SetPosition(at);
        auto& agent = object.AddComponent<NavAgent>();
        object.AddComponent<PathSearcher>().Mask = mask;
        agent.MaxSpeed = speed;
        return agent;
    }

    static constexpr GraphMask Grid = GraphMask::Of(NavGraphs::GridGraph);

private:
    std::unique_ptr<Engine::App::Application> _app;
};

} // namespace

TEST_F(NavigationTest, SearchesCompleteInTheNavigationPhaseOfTheirFrameInRequestOrderBeforeAgentsMove)
{
    Navigation::SetGraphs(OpenGrid(20));
    NavAgent& walker = Walker("Walker", {1, 0, 1}, 3.0f, Grid);
    auto& other = GameObject::Create("Other").AddComponent<PathSearcher>();
    std::vector<std::string> heard;
    walker.Searcher()->AddPathCallback([&](Path&) { heard.push_back("walker"); });
    other.AddPathCallback([&](Path&) { heard.push_back("other"); });
    // The second listener on the same searcher shows that listeners are called in the order they
    // were added and that the path can be read during the call. From z = 15 to z = 18 it has 4
    // nodes.
    other.AddPathCallback([&](Path& path) { heard.push_back("other again, " + std::to_string(path.Nodes().size())); });

    std::vector<std::string> beforeNavigation;
    glm::vec3 afterNavigation{0.0f};
    bool asked = false;
    App().Loop().Add(FramePhase::Update, [&] {
        // The update handler runs in each frame, but exchange returns false just once, so the
        // searches are requested a single time. "Other" asks first, although the walker was
        // created first, which separates request order from creation order.
        if (!std::exchange(asked, true)) {
            other.StartPath({15, 0, 15}, {15, 0, 18});
            walker.SetDestination({10, 0, 1});
            walker.SearchPath();
        }
    });
    // The two probes sit on either side of the navigation phase: nothing has been heard when the
    // animators run, and the walker has already moved when the tweens run.
    App().Loop().Add(FramePhase::Animators, [&] { beforeNavigation = heard; });
    App().Loop().Add(FramePhase::Tweens, [&] { afterNavigation = walker.Position(); });
    Frames(1);

    EXPECT_TRUE(beforeNavigation.empty());
    EXPECT_EQ(heard, (std::vector<std::string>{"other", "other again, 4", "walker"}));
    // One frame at 3 units per second is 3 / 60 = 0.05, so x goes from 1 to 1.05. An answer
    // delivered a frame late would leave it at 1.
    EXPECT_NEAR(afterNavigation.x, 1.0f + 3.0f / 60.0f, 1e-4f) << "the walker moved in the frame it asked";
    EXPECT_EQ(Navigation::PendingSearches(), 0u);
}

TEST_F(NavigationTest, AClaimedPathSurvivesTheReleaseOfAnother)
{
    Navigation::SetGraphs(OpenGrid(20));
    auto& first = GameObject::Create("First").AddComponent<PathSearcher>();
    auto& second = GameObject::Create("Second").AddComponent<PathSearcher>();
    // Keepers as the enemy views hold them: release the kept path, claim the new one.
    Path* keptFirst = nullptr;
    Path* keptSecond = nullptr;
    // A claim is identified by the owner's address, not its value: both integers are 0, and they
    // still count as two owners.
    const int ownerFirst = 0;
    const int ownerSecond = 0;
    first.AddPathCallback([&](Path& path) {
        keptFirst = &path;
        path.Claim(&ownerFirst);
    });
    second.AddPathCallback([&](Path& path) {
        // Nothing is kept at the first call. Later on the old path is released before the new one
        // is claimed, so this keeper holds at most one.
        if (keptSecond != nullptr) {
            keptSecond->Release(&ownerSecond);
        }
        keptSecond = &path;
        path.Claim(&ownerSecond);
    });
    first.StartPath({0, 0, 0}, {0, 0, 9});
    second.StartPath({5, 0, 5}, {12, 0, 5});
    Frames(1);
    ASSERT_NE(keptFirst, nullptr);
    ASSERT_NE(keptSecond, nullptr);
    // A copy of the nodes, not a reference: a reference would change along with the path if it
    // were reused, and the comparison below would prove nothing.
    const std::vector<NodePosition> firstNodes = keptFirst->Nodes();
    const auto firstGeneration = keptFirst->Generation();
    EXPECT_EQ(firstNodes.size(), 10u);

    EXPECT_TRUE(keptSecond->Release(&ownerSecond));
    EXPECT_FALSE(keptSecond->Release(&ownerSecond)) << "a second release of one claim changes nothing";
    // Cleared so that the callback does not release this path again when the next search
    // completes.
    keptSecond = nullptr;
    // The second searcher moves on twice: its old paths go back to the pool and are reused.
    for (const float z : {15.0f, 2.0f, 7.0f}) {
        // Each new search replaces the searcher's current path, and the callback moves the
        // keeper's claim along, so the earlier paths become free in turn.
        second.StartPath({19, 0, 19}, {0, 0, z});
        Frames(1);
    }
    // A path gets a new generation when it is used for another search. An unchanged number and
    // unchanged nodes together show that the claimed path was left out of the reuse.
    EXPECT_EQ(keptFirst->Generation(), firstGeneration);
    EXPECT_EQ(keptFirst->Nodes(), firstNodes);
    EXPECT_EQ(first.CurrentPath(), keptFirst);
    EXPECT_GE(Navigation::FreePaths(), 1u);

    // Released by both its searcher and its keeper, the first path is free for the next search.
    EXPECT_TRUE(keptFirst->Release(&ownerFirst));
    first.StartPath({0, 0, 0}, {3, 0, 3});
    Frames(1);
    EXPECT_NE(first.CurrentPath(), nullptr);
    // Compares generations rather than addresses, because the new search may well be given the
    // same path object back.
    EXPECT_NE(first.CurrentPath()->Generation(), firstGeneration);
}

TEST_F(NavigationTest, ArrivalIsAlwaysAboutTheCurrentDestination)
{
    Navigation::SetGraphs(OpenGrid(20));
    NavAgent& agent = Walker("Walker", {1, 0, 1}, 6.0f, Grid);
    EXPECT_FALSE(agent.ReachedDestination()) << "no destination, nothing reached";
    agent.SetDestination({4, 0, 1});
    // The way is 3 units at 0.1 per frame, about 30 frames, so 40 leave some room.
    Frames(40);
    ASSERT_TRUE(agent.ReachedDestination());
    EXPECT_NEAR(Ground(agent.Position(), {4, 0, 1}), 0.0f, 1e-3f);
    EXPECT_EQ(glm::length(agent.Velocity()), 0.0f) << "arrived, it stands";

    agent.SetDestination({4, 0, 9});
    EXPECT_FALSE(agent.ReachedDestination()) << "a new destination resets arrival at once";
    Frames(1);
    EXPECT_FALSE(agent.ReachedDestination());
    EXPECT_GT(agent.Velocity().z, 0.0f);
    // The new goal is 8 units away and takes about 80 frames.
    Frames(90);
    EXPECT_TRUE(agent.ReachedDestination());

    // A goal that creeps away is followed without a new search: the last leg goes where the goal is now.
    agent.RepathInterval = 100.0f;
    // The long interval keeps a timed new search out of the next ten frames, so an unchanged
    // generation means that the old path was followed. The goal has moved by about 0.67, which is
    // 7 frames of walking.
    const auto generation = agent.Searcher()->CurrentPath()->Generation();
    agent.SetDestination({4.6f, 0, 9.3f});
    EXPECT_FALSE(agent.ReachedDestination());
    Frames(10);
    EXPECT_TRUE(agent.ReachedDestination());
    EXPECT_EQ(agent.Searcher()->CurrentPath()->Generation(), generation);

    // Stopping the way the battle does: no destination and no path; the agent stays put.
    agent.SetDestination({15, 0, 15});
    // Lets the agent get under way, so that stopping has a real path and a real movement to end.
    Frames(5);
    // Two separate steps: the first takes away the goal, the second the path already found for it.
    // Both are gone before the position is recorded.
    agent.SetDestination(NavAgent::NoDestination());
    agent.ClearPath();
    const glm::vec3 stoppedAt = agent.Position();
    Frames(10);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_FALSE(agent.ReachedDestination());
    EXPECT_EQ(agent.Position(), stoppedAt);
    // Without a path there is nothing to steer to, so the agent's own position is returned.
    EXPECT_EQ(agent.SteeringTarget(), stoppedAt);
}

TEST_F(NavigationTest, AStoppedAgentKeepsItsPathAndWalksOnWhenReleased)
{
    Navigation::SetGraphs(OpenGrid(30));
    NavAgent& agent = Walker("Walker", {1, 0, 1}, 4.0f, Grid);
    agent.SetDestination({25, 0, 1});
    // The way is 24 units and takes about 360 frames at this speed, so the agent is still far from
    // arriving in all that follows.
    Frames(10);
    Path* path = agent.Searcher()->CurrentPath();
    ASSERT_NE(path, nullptr);
    // Kept besides the pointer, since the same object could have been refilled by another search.
    const auto generation = path->Generation();
    const glm::vec3 steering = agent.SteeringTarget();

    agent.IsStopped = true;
    // One frame for the stop to take effect; the position is recorded after it, so the 30 frames
    // that follow must not change it at all.
    Frames(1);
    const glm::vec3 heldAt = agent.Position();
    Frames(30);
    EXPECT_EQ(agent.Position(), heldAt);
    EXPECT_EQ(glm::length(agent.Velocity()), 0.0f);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_EQ(agent.Searcher()->CurrentPath(), path);
    EXPECT_EQ(path->Generation(), generation);
    // The steering target may have moved on by up to one cell in the frame before the hold, so it
    // is not compared exactly.
    EXPECT_NEAR(glm::distance(agent.SteeringTarget(), steering), 0.0f, 1.0f + 1e-3f);

    agent.IsStopped = false;
    Frames(1);
    // The first frame after the release covers a full step, 4 / 60, so there is no speeding up to
    // wait for.
    EXPECT_NEAR(agent.Position().x - heldAt.x, 4.0f / 60.0f, 1e-4f);
    EXPECT_EQ(agent.Searcher()->CurrentPath(), path) << "walking on needs no new search";
}

TEST_F(NavigationTest, AConstrainedAgentStaysInsideTheGridGraph)
{
    Navigation::SetGraphs(OpenGrid(10));  // cells cover -0.5 .. 9.5
    NavAgent& inside = Walker("Inside", {5, 0, 5}, 8.0f, Grid);
    inside.ConstrainInsideGraph = true;
    NavAgent& free = Walker("Free", {5, 0, 4}, 8.0f, Grid);
    inside.SetDestination({20, 0, 5});
    free.SetDestination({20, 0, 4});
    // 120 frames at 8 units per second allow 16 units and the goals are 15 away, so the free agent
    // has time to arrive while the other is held at the edge.
    Frames(120);

    EXPECT_LE(inside.Position().x, 9.5f);
    EXPECT_GT(inside.Position().x, 9.4f) << "it walked as far as the graph goes";
    // The held position must still fall into a walkable cell; resting exactly on the outer border
    // would pass the range checks but could miss the grid.
    const int node = Navigation::Graphs().GridNodeAt(inside.Position());
    ASSERT_GE(node, 0);
    EXPECT_TRUE(Navigation::Graphs().Walkable(node));
    EXPECT_FALSE(inside.ReachedDestination());
    EXPECT_TRUE(free.ReachedDestination()) << "unconstrained, the path's last leg leaves the graph";

    // Moves made by hand are held inside too.
    inside.FinalizeMovement({-3, 0, 5}, inside.Rotation());
    // The move asked for x = -3, and the grid begins at -0.5.
    EXPECT_GE(inside.Position().x, -0.5f);
}

TEST_F(NavigationTest, ATurnInPlaceIsSimulatedWithinItsAngleAndOnlyFinalisingPlacesIt)
{
    Navigation::SetGraphs(OpenGrid(10));
    NavAgent& agent = Walker("Attacker", {5, 0, 5}, 3.0f, Grid);
    agent.ConstrainInsideGraph = true;
    // The direction points steeply upwards, and its height is ignored: on the ground it is +X,
    // more than 30 degrees away, so the limit decides the angle.
    const glm::quat turned = agent.SimulateRotationTowards({1, 5, 0}, 30.0f);
    EXPECT_NEAR(Engine::Core::MathUtil::AngleBetween(agent.Rotation(), turned), 30.0f, 1e-3f);
    EXPECT_NEAR(Engine::Core::MathUtil::AngleBetween(agent.SimulateRotationTowards({1, 0, 0}, 180.0f),
                                                     Engine::Core::MathUtil::LookRotation({1, 0, 0})),
                0.0f, 1e-3f)
        << "the turn stops at the direction, on the ground plane";
    EXPECT_NEAR(Engine::Core::MathUtil::AngleBetween(agent.Rotation(), glm::quat{1, 0, 0, 0}), 0.0f, 1e-4f)
        << "simulating moves nothing";
    // Simulating returns a rotation without storing it; the caller has to hand it back here for
    // the agent to turn.
    agent.FinalizeMovement({5, 0, 5}, turned);
    EXPECT_NEAR(Engine::Core::MathUtil::AngleBetween(agent.Rotation(), turned), 0.0f, 1e-3f);
    EXPECT_EQ(agent.Position(), (glm::vec3{5, 0, 5}));
}

// An upright agent turns about Y by its step's angle without the general slerp; the rotation must be the
// slerp's own, both ways round, across the half turn, within and beyond one step, from either sign of
// the same rotation.
TEST_F(NavigationTest, AnUprightAgentTurnsAsTheSlerpWouldTurnIt)
{
    // No graphs are set, because turning needs neither a path nor a grid.
    NavAgent& agent = Walker("Turner", {5, 0, 5}, 3.0f, Grid);
    const glm::vec3 up{0, 1, 0};
    int checked = 0;
    for (const float step : {0.5f, 6.0f, 45.0f, 179.0f}) {
        for (const float yaw : {-179.0f, -135.0f, -90.0f, -30.0f, -0.05f, 0.0f, 10.0f, 90.0f, 150.0f, 179.9f}) {
            // A quaternion and its negative describe the same rotation, and interpolation has to
            // pick the shorter way round for both.
            for (const float sign : {1.0f, -1.0f}) {
                const glm::quat from = glm::angleAxis(glm::radians(yaw), up) * sign;
                agent.SetRotation(from);
                for (const float heading : {-180.0f, -170.0f, -91.0f, -45.0f, -0.1f, 0.0f, 0.1f, 3.0f, 45.0f, 120.0f, 175.0f}) {
                    const float radians = glm::radians(heading);
                    const glm::vec3 direction{std::sin(radians), 0.3f, std::cos(radians)};
                    // The expected value is made with the general function from a direction
                    // flattened by hand, whereas the agent is given the one with height 0.3 and
                    // must flatten it itself.
                    const glm::quat expected = Engine::Core::MathUtil::RotateTowards(
                        agent.Rotation(), Engine::Core::MathUtil::LookRotation({direction.x, 0, direction.z}), step);
                    const glm::quat turned = agent.SimulateRotationTowards(direction, step);
                    // Compares the components and not the angle between the two, so the sign of
                    // the resulting quaternion has to agree as well.
                    for (int i = 0; i < 4; ++i) {
                        EXPECT_NEAR(turned[i], expected[i], 2e-5f)
                            << "step " << step << ", yaw " << yaw << " (sign " << sign << "), heading " << heading;
                    }
                    ++checked;
                }
            }
        }
    }
    // Guards against the comparison passing because a loop was skipped: 4 steps, 10 yaws, 2 signs
    // and 11 headings make 880 checks.
    EXPECT_EQ(checked, 4 * 10 * 2 * 11);
}

TEST_F(NavigationTest, AvoidingAgentsKeepApartWhereOthersOverlap)
{
    Navigation::SetGraphs(OpenGrid(20));
    struct Case {
        bool Avoidance;
        bool Apart;
    };
    // The first case is the control. It proves that the two would overlap by themselves, so that
    // the distance in the second can be credited to avoidance.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        NavAgent& a = Walker("A", {2, 0, 5}, 3.0f, Grid);
        // Starts 0.1 beside the first agent and shares its goal, so both want to walk the same
        // line.
        NavAgent& b = Walker("B", {2, 0, 5.1f}, 3.0f, Grid);
        for (NavAgent* agent : {&a, &b}) {
            // Two radii of 0.5 push at any distance below 1.0. The bar of 0.5 sits well under
            // that, since a push weakens as the two move apart.
            agent->GetGameObject().AddComponent<AvoidanceController>().Radius = 0.5f;
            // The component is there in both cases and just its enabled flag differs, so a
            // disabled controller has to count as no avoidance.
            agent->GetGameObject().GetComponent<AvoidanceController>()->SetEnabled(c.Avoidance);
            agent->SetDestination({12, 0, 5});
        }
        // One second at speed 3 covers 3 of the 10 units, so the pair is measured while walking
        // and not crowded at the goal.
        Frames(60);
        const float apart = Ground(a.Position(), b.Position());
        EXPECT_EQ(apart > 0.5f, c.Apart) << "avoidance " << c.Avoidance << ": " << apart;
        // Both go before the next case starts, and the extra frame lets the removal take effect;
        // otherwise four agents would push each other.
        GameObject::Destroy(a.GetGameObject());
        GameObject::Destroy(b.GetGameObject());
        Frames(1);
    }
}

// Agents standing on their own destination (a cell centre) move by their push alone, so one step shows
// each agent's push against a plain all-pairs sum: every pair closer than its two radii pushes both apart by
// (reach - distance) / reach along the line between them (two on one spot: along X, the earlier one to
// the left), scaled by the agent's step and never longer than it. Agents that stand, stop or do not avoid
// still push or are left out as they should; the far ones stretch the crowd's grid to its coarsest.
TEST_F(NavigationTest, AvoidancePushesMatchTheSumOverAllCloseAvoidingPairs)
{
    Navigation::SetGraphs(OpenGrid(20));
    struct Case {
        const char* Name;
        bool FarAgents;
        bool EightAtATime;  // the pair pass's eight-wide form, where the processor has it
    };
    for (const Case c : {Case{"compact crowd", false, false}, Case{"crowd with far agents", true, false},
                         Case{"compact crowd, eight at a time", false, true},
                         Case{"crowd with far agents, eight at a time", true, true}}) {
        // Asking first keeps the wide form from being demanded of a processor that lacks it; the
        // case is then left out and not failed.
        if (c.EightAtATime && !Navigation::CanMeetEightAtATime()) {
            continue;
        }
        SCOPED_TRACE(c.Name);
        Navigation::MeetEightAtATime(c.EightAtATime);
        // Keeps what the reference sum needs to know about an agent, with its starting position,
        // because the agent itself has moved by the time of the comparison.
        struct Member {
            NavAgent* Agent;
            glm::vec3 At;
            float Radius;  // < 0: no avoidance
            bool Moves;
        };
        std::vector<Member> crowd;
        // Seeded anew for each case, so each has the same 80 agents and differs just by the far
        // ones and the form of the pair pass.
        Engine::Core::Random random(11);
        const auto add = [&](const glm::vec3& at, float radius, bool destination, bool stopped) {
            NavAgent& agent = Walker("Member", at, random.Range(0.5f, 4.0f), Grid);
            agent.UpdateRotation = false;
            agent.IsStopped = stopped;
            if (destination) {
                // The destination is the spot where the agent stands, so walking adds nothing and
                // the whole movement is the push.
                agent.SetDestination(at);
            }
            if (radius >= 0.0f) {
                agent.GetGameObject().AddComponent<AvoidanceController>().Radius = radius;
            }
            crowd.push_back(Member{&agent, at, radius, destination && !stopped});
        };
        for (int i = 0; i < 80; ++i) {
            const glm::vec3 at{static_cast<float>(random.Range(4, 13)), 0.0f, static_cast<float>(random.Range(4, 13))};
            // Of every ten agents number 7 has no destination, number 8 is stopped and number 9
            // has no avoidance. The first two still push others without moving; the last neither
            // pushes nor is pushed.
            const int kind = i % 10;
            add(at, kind == 9 ? -1.0f : random.Range(0.0f, 1.3f), kind != 7, kind == 8);
        }
        if (c.FarAgents) {
            // Much too far away to touch anyone, so the expected pushes stay the same; what
            // changes is the area the crowd covers.
            add({900, 0, 900}, 0.5f, false, false);
            add({-800, 0, 700}, 0.5f, false, false);
        }

        constexpr float dt = 1.0f / 60.0f;
        // Called directly rather than through a frame, so exactly one step of a known length lies
        // between the start and the measurement.
        Navigation::Step(dt);

        int pushed = 0;
        for (std::size_t i = 0; i < crowd.size(); ++i) {
            const Member& m = crowd[i];
            glm::vec2 push{0.0f};
            if (m.Moves && m.Radius >= 0.0f) {
                for (std::size_t j = 0; j < crowd.size(); ++j) {
                    const Member& o = crowd[j];
                    const float reach = m.Radius + o.Radius;
                    const glm::vec2 away{m.At.x - o.At.x, m.At.z - o.At.z};
                    const float distance = glm::length(away);
                    // Written as "not less than" so that two radii of zero on one spot are skipped
                    // too: 0 < 0 is false, and the division by reach below cannot meet a zero.
                    if (j == i || o.Radius < 0.0f || !(distance < reach)) {
                        continue;
                    }
                    const glm::vec2 direction = distance > 1e-4f ? away / distance : glm::vec2{i < j ? -1.0f : 1.0f, 0.0f};
                    // With radii 0.8 and 0.7 the reach is 1.5; at distance 1.0 the pair adds (1.5
                    // - 1.0) / 1.5, about 0.33, and on the same spot it adds the full 1.
                    push += direction * ((reach - distance) / reach);
                }
            }
            const float step = m.Agent->MaxSpeed * dt;
            push *= step;
            // Several neighbours can add up to more than one step. A sum of 1.6 steps is cut back
            // to 1 with its direction kept, while a shorter sum stays as it is.
            if (glm::length(push) > step) {
                push *= step / glm::length(push);
            }
            pushed += glm::length(push) > 0.0f ? 1 : 0;
            const glm::vec3 moved = m.Agent->Position() - m.At;
            EXPECT_NEAR(moved.x, push.x, 1e-5f) << "member " << i;
            EXPECT_NEAR(moved.z, push.y, 1e-5f) << "member " << i;
            EXPECT_EQ(moved.y, 0.0f) << "member " << i;
        }
        // Without this the test could pass on a crowd in which hardly anyone touches; more than
        // half of the 80 have to be pushed.
        EXPECT_GT(pushed, 40);
        for (const Member& m : crowd) {
            GameObject::Destroy(m.Agent->GetGameObject());
        }
        Frames(1);
    }
    // The switch is static and not tied to the fixture's objects, so it is set here instead of
    // being left at whatever the last case chose.
    Navigation::MeetEightAtATime(true);
}

TEST_F(NavigationTest, NavigationGraphsBuildFromTheScenesSolidCollidersAndRoadSections)
{
    GameObject& level = GameObject::Create("Navigation");
    auto& graphs = level.AddComponent<NavigationGraphs>();
    // The centre lies on a cell, so an odd size of 11 covers -0.5 to 10.5.
    graphs.Center = {5, 1, 5};
    graphs.Size = {11, 2, 11};  // cells centred on 0 .. 10, floor at y = 0
    graphs.CellSize = 1.0f;
    // A bit mask of layers: layer 0 blocks, and layer 8, used for a box below, does not.
    graphs.BlockingLayers = 1u << 0;

    const auto box = [](const char* name, const glm::vec3& at, int layer, bool trigger) {
        GameObject& object = GameObject::Create(name);
        object.SetLayer(layer);
        object.GetTransform().SetPosition(at);
        auto& collider = object.AddComponent<Engine::Physics::BoxCollider>();
        // Slightly narrower than a cell: a box centred on a cell leaves 0.1 free on each side, so
        // it blocks that cell without touching its neighbours.
        collider.Size = {0.8f, 1.0f, 0.8f};
        collider.SetTrigger(trigger);
    };
    box("Wall", {3, 0.5f, 3}, 0, false);
    box("Trigger", {4, 0.5f, 4}, 0, true);
    box("OtherLayer", {6, 0.5f, 6}, 8, false);

    const auto road = [](const char* graph, std::vector<glm::vec3> nodes) {
        GameObject& holder = GameObject::Create(graph);
        holder.AddComponent<TestRoad>().Graph = graph;
        for (const auto& node : nodes) {
            GameObject::Create("Node", &holder.GetTransform()).GetTransform().SetPosition(node);
        }
    };
    // Created before Road_1 on purpose of the mask check below, since the bits must follow the
    // names and not the order of creation.
    road("Road_2", {{5, 0, 0}, {5, 0, 5}});
    road("Road_1", {{0, 0, 0}, {5, 0, 0}});
    // The graphs are built during a frame, so the built set can be read after this one.
    Frames(1);

    const NavGraphs& built = Navigation::Graphs();
    const auto walkable = [&](float x, float z) { return built.Walkable(built.GridNodeAt({x, 0, z})); };
    EXPECT_EQ(built.Grid().Width, 11);
    EXPECT_FALSE(walkable(3, 3)) << "a solid collider of a blocking layer";
    EXPECT_TRUE(walkable(4, 4)) << "a trigger does not block";
    EXPECT_TRUE(walkable(6, 6)) << "nor does a layer that is not blocking";
    EXPECT_TRUE(walkable(2, 3) && walkable(3, 2)) << "the neighbours stay open";
    const std::vector<std::string> names{"Road_1", "Road_2"};
    // Bits 1 and 2, the two roads; bit 0 is the grid's, which was not asked for.
    EXPECT_EQ(Navigation::MaskFromNames(names).Bits, 0b110u);

    auto& searcher = GameObject::Create("Searcher").AddComponent<PathSearcher>();
    searcher.Mask = Navigation::MaskFromNames(names);
    searcher.StartPath({0, 0, 0}, {5, 0, 5});
    Frames(1);
    ASSERT_NE(searcher.CurrentPath(), nullptr);
    // The goal is on Road_2 and the start on Road_1, so a complete path proves that the shared
    // point (5, 0, 0) joined the two sections.
    EXPECT_FALSE(searcher.CurrentPath()->Partial());
    EXPECT_EQ(searcher.CurrentPath()->Nodes().back(), (NodePosition{5000, 0, 5000}));

    GameObject::Destroy(level);
    // The removal takes effect in the course of a frame, so the graphs are looked at after one.
    Frames(1);
    EXPECT_EQ(Navigation::Graphs().NodeCount(), 0) << "the level's graphs go with it";
}

TEST_F(NavigationTest, AScenesGraphsThatCannotBeBuiltAreALoggedLoadErrorAndLeaveNoGraphs)
{
    // Valid graphs are put in place first; otherwise an empty result could not show that the
    // failed build cleared them.
    Navigation::SetGraphs(OpenGrid(5));
    auto& scene = SceneManager::CreateScene("Level9", "Scenes/Level9", -1, true);
    // New objects go into the active scene, and the expected error carries its name, so the test
    // depends on this scene being the active one.
    ASSERT_EQ(&SceneManager::ActiveScene(), &scene);
    GameObject::Create("Navigation").AddComponent<NavigationGraphs>();
    // One road more than the 31 that fit beside the grid in a mask.
    for (int i = 0; i < 32; ++i) {
        GameObject& road = GameObject::Create("Road");
        road.AddComponent<TestRoad>().Graph = "Road_" + std::to_string(i);
        GameObject::Create("Node", &road.GetTransform()).GetTransform().SetPosition({static_cast<float>(i), 0, 0});
    }
    // Has to exist before the frame that builds the graphs, because the error is logged during it.
    Engine::Core::LogCapture log;
    Frames(1);
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "Scene 'Level9' has 32 road graphs"));
    EXPECT_EQ(Navigation::Graphs().NodeCount(), 0) << "not the graphs of the scene before";
}

TEST_F(NavigationTest, TemplatesCarryTheNavigationComponents)
{
    // The mask of 6 stands for the graphs on bits 1 and 2, and the rotation speed is written as a
    // whole number, which must be read into a float field as well.
    const nlohmann::json document = {
        {"name", "Enemy"},
        {"components",
         {{{"type", "PathSearcher"}, {"GraphMask", 6}},
          {{"type", "NavAgent"}, {"MaxSpeed", 3.5}, {"ConstrainInsideGraph", true}, {"RotationSpeed", 120}},
          {{"type", "AvoidanceController"}, {"enabled", false}, {"Radius", 0.7}}}}};
    Engine::Serialize::BuildOptions options;
    options.File = "Templates/Enemy";
    options.AsTemplate = true;
    auto built = Engine::Serialize::ObjectTree::BuildTemplate(document, options);
    // The message is evaluated just when the assertion fails, so front() is not called on the
    // empty error list of a good build.
    ASSERT_TRUE(built.Ok()) << built.Errors.front();
    GameObject& copy = Engine::Serialize::Instantiate(*built.Roots.front());

    const auto* agent = copy.GetComponent<NavAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->MaxSpeed, 3.5f);
    EXPECT_TRUE(agent->ConstrainInsideGraph);
    EXPECT_EQ(agent->RotationSpeed, 120.0f);
    // The copy's agent must be tied to the searcher on the copy; a link to the template's own
    // searcher would make all copies share one.
    EXPECT_EQ(agent->Searcher(), copy.GetComponent<PathSearcher>());
    EXPECT_EQ(copy.GetComponent<PathSearcher>()->Mask.Bits, 6u);
    const auto* avoidance = copy.GetComponent<AvoidanceController>();
    ASSERT_NE(avoidance, nullptr);
    // The disabled state has to survive both the building of the template and the copying.
    EXPECT_FALSE(avoidance->Enabled());
    EXPECT_EQ(avoidance->Radius, 0.7f);
}
