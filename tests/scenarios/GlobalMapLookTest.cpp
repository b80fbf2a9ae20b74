// The global map as the player sees it: numbered points joined by roads, and a camera that follows a drag
// and a pinch far enough to matter on a map of this size.
#include "GameRun.h"
#include "ScenarioTest.h"

#include "core/GlobalMapCameraController.h"
#include "core/GlobalMapController.h"
#include "core/MapPoint.h"
#include "engine/camera/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace {

using Engine::Scene::SceneManager;

class GlobalMapLook : public Scenario::ScenarioTest {
protected:
    static constexpr int MapScene = 2;

    // Input is static and outlives the game, so a finger still down after a failed assertion would
    // otherwise carry over into the next test.
    void TearDown() override
    {
        Engine::Input::Input::Reset();
        ScenarioTest::TearDown();
    }

    // Steps frames until the first point has its level id, since the controller can exist before
    // its points are filled in. The wait's own result is not returned: callers test the pointer,
    // which is null when no controller was found at the last check.
    Orv::Core::GlobalMapController* OpenMap(Scenario::GameRun& game)
    {
        Orv::Core::GlobalMapController* controller = nullptr;
        game.RunUntil([&] {
            controller = SceneManager::FindObjectOfType<Orv::Core::GlobalMapController>();
            // The order of the terms matters: Points()[0] may be read only once the list is known
            // not to be empty.
            return controller != nullptr && !controller->Points().empty() && !controller->Points()[0]->LevelId().empty();
        });
        return controller;
    }
};

TEST_F(GlobalMapLook, PointsShowTheirLevelNumbersAndRoadsRunFromPointToPoint)
{
    Scenario::GameRun game(dataFolder, MapScene);
    auto* controller = OpenMap(game);
    ASSERT_NE(controller, nullptr);
    const auto& points = controller->Points();
    ASSERT_EQ(points.size(), 3u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto* number = points[i]->GetGameObject().GetComponentInChildren<Engine::Ui::Text>();
        ASSERT_NE(number, nullptr) << "point " << i;
        EXPECT_EQ(number->GetText(), std::to_string(i + 1));
    }
    // Each point's roads lead to the next point: one end of the road's length at each point's centre.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // The loop stops before the last point, which has no next point for a road to lead to.
        const auto& roads = points[i]->Connections();
        ASSERT_FALSE(roads.empty()) << "point " << i;
        for (const auto* road : roads) {
            const auto& transform = road->GetTransform();
            // A road is stretched along its own x axis, so its world scale there is its length.
            // With a scale of 6, the ends lie 3 units to either side of its position.
            const glm::vec3 half = transform.Right() * (transform.LossyScale().x * 0.5f);
            const glm::vec3 a = transform.Position() - half;
            const glm::vec3 b = transform.Position() + half;
            const glm::vec3 from = points[i]->GetTransform().Position();
            const glm::vec3 to = points[i + 1]->GetTransform().Position();
            // Drops the height, so a road lying lower or higher than the points' centres still
            // matches.
            const auto flat = [](glm::vec3 v) { return glm::vec2(v.x, v.z); };
            // The road's right axis may point either way, so both pairings of ends and points are
            // tried and the better one counts. The misses of both ends are summed: 0.2 and 0.2
            // pass the limit below, 0.3 and 0.3 do not.
            const float miss = std::min(glm::distance(flat(a), flat(from)) + glm::distance(flat(b), flat(to)),
                                        glm::distance(flat(b), flat(from)) + glm::distance(flat(a), flat(to)));
            EXPECT_LT(miss, 0.5f) << "road of point " << i;
        }
    }
}

TEST_F(GlobalMapLook, ADragPansAndAPinchZoomsTheCameraNoticeably)
{
    Scenario::GameRun game(dataFolder, MapScene);
    ASSERT_NE(OpenMap(game), nullptr);
    auto* rig = SceneManager::FindObjectOfType<Orv::Core::GlobalMapCameraController>();
    ASSERT_NE(rig, nullptr);
    auto& transform = rig->GetTransform();
    game.Run(60);  // settled in its idle box
    // Read after the settling frames, so that the camera's own movement is not counted as panning.
    const glm::vec3 start = transform.Position();

    // A quarter of the screen to the left, over half a second, then let go.
    glm::vec2 finger(screen.x * 0.5f, screen.y * 0.5f);
    Engine::Input::Input::PointerDown(0, finger);
    // The press gets a frame of its own, so the game sees the finger down before it moves.
    game.Run(1);
    for (int frame = 0; frame < 30; ++frame) {
        // On a screen 1920 wide this is 16 pixels a frame, 480 over the 30 frames.
        finger.x -= screen.x * 0.25f / 30.0f;
        Engine::Input::Input::PointerMove(0, finger);
        game.Run(1);
    }
    Engine::Input::Input::PointerUp(0, finger);
    game.Run(2);
    // Measured right after the release, since a camera let go outside its idle box travels back
    // and would shrink the distance.
    const float panned = transform.Position().x - start.x;
    EXPECT_GT(panned, 2.0f) << "dragging left moves the view right across the map";
    // Lets any such return finish before the pinch starts.
    game.Run(120);

    // Fingers spread from 200 to 500 pixels apart: the camera comes down.
    const float height = transform.LocalPosition().y;
    const glm::vec2 centre = screen * 0.5f;
    // Half the gap, as each finger sits this far from the centre: 100 gives 200 pixels, and 15
    // steps of 10 bring it to 250, which is 500 pixels.
    float spread = 100.0f;
    Engine::Input::Input::PointerDown(0, centre - glm::vec2(spread, 0.0f));
    Engine::Input::Input::PointerDown(1, centre + glm::vec2(spread, 0.0f));
    game.Run(1);
    for (int frame = 0; frame < 15; ++frame) {
        spread += 10.0f;
        Engine::Input::Input::PointerMove(0, centre - glm::vec2(spread, 0.0f));
        // Both fingers move before the frame is stepped, so each frame sees the gap grow by 20
        // pixels around an unmoved centre.
        Engine::Input::Input::PointerMove(1, centre + glm::vec2(spread, 0.0f));
        game.Run(1);
    }
    Engine::Input::Input::PointerUp(0, centre - glm::vec2(spread, 0.0f));
    Engine::Input::Input::PointerUp(1, centre + glm::vec2(spread, 0.0f));
    // Gives the zoom time to run out before the height is compared.
    game.Run(60);
    EXPECT_LT(transform.LocalPosition().y, height - 3.0f);
}

} // namespace
