/*
 * Runs one application frame with one participant from each engine phase and checks the order in
 * which they acted. The probe, the clip event and the tween append to the shared Log, which is
 * compared as a whole, so a missing, extra or misplaced entry fails. The camera brain writes no
 * entry and is checked by the camera it picked.
 */
#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::Scene::GameObject;
using Engine::Scene::SceneManager;

namespace {

// Shared by the probe and the tween callback, and cleared at the start of the test because it
// lives as long as the program.
std::vector<std::string> Log;

class Probe : public Engine::Scene::Component, public Engine::Physics::ITriggerHandler {
public:
    void OnTriggerEnter(Engine::Physics::Collider&) override { Log.push_back("trigger"); }
    void OnTriggerExit(Engine::Physics::Collider&) override {}
    void Hit() { Log.push_back("clip event"); }

protected:
    void Update() override
    {
        // Seeing the press here proves that input was processed before Update in the same frame.
        if (Engine::Input::Input::GetPointerDown()) {
            Log.push_back("update sees the tap");
        }
    }
};

} // namespace

// The application runs the engine modules in the map's order: input, physics step (triggers), Update,
// animators, tweens, camera brain.
TEST(FrameOrderTest, EngineModulesRunInTheirPhases)
{
    // Scene, physics and input keep their state outside the application object, so leftovers from
    // other tests are cleared first.
    SceneManager::Reset();
    Engine::Physics::Physics::Reset();
    Engine::Input::Input::Reset();
    Log.clear();
    {
        // The inner block destroys the application before the resets at the end of the test.
        Engine::App::Application app(std::make_unique<Engine::App::HeadlessBackend>(0.02));
        auto& tweens = app.Tweens();
        EXPECT_EQ(Engine::Tween::TweenManager::Current(), &tweens);

        Engine::Serialize::TypeRegistry::RegisterComponent<Probe>("FrameOrderProbe").Method("Hit", &Probe::Hit);
        GameObject& hero = GameObject::Create("Hero");
        hero.AddComponent<Probe>();
        hero.AddComponent<Engine::Physics::SphereCollider>().SetTrigger(true);
        auto& animator = hero.AddComponent<Engine::Anim::Animator>();
        // The event sits at time 0 so that it is due in the very first frame.
        animator.SetController(Engine::Anim::AnimatorController::FromJson(
            R"({"Clips": [{"Name": "A", "Length": 1, "Events": [{"Time": 0, "Function": "Hit"}]}],
                "States": [{"Name": "A", "Clip": "A"}]})",
            "test"));
        GameObject& rock = GameObject::Create("Rock");
        // Neither object is given a position, so both spheres lie in the same place and the first
        // physics step reports the overlap.
        rock.AddComponent<Engine::Physics::SphereCollider>();
        float value = 0.0f;
        // The callback adds an entry only if the last one is not already "tween", so repeated
        // updates in a row leave one entry.
        tweens.To([&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 1.0f)->OnUpdate([&] {
            if (Log.empty() || Log.back() != "tween") {
                Log.push_back("tween");
            }
        });
        GameObject& output = GameObject::Create("Output");
        output.AddComponent<Engine::Camera::CameraBrain>();
        GameObject& vcam = GameObject::Create("Vcam");
        vcam.AddComponent<Engine::Camera::VirtualCamera>();

        // The press is handed in before the step; the frame's input phase then makes it visible to
        // GetPointerDown.
        Engine::Input::Input::PointerDown(0, {10, 10});
        app.Step();
        EXPECT_EQ(Log, (std::vector<std::string>{"trigger", "update sees the tap", "clip event", "tween"}));
        // The brain must have chosen the virtual camera within this same step, though the camera
        // was created after it.
        EXPECT_EQ(Engine::Camera::CameraBrain::All().front()->ActiveVirtualCamera(),
                  vcam.GetComponent<Engine::Camera::VirtualCamera>());
    }
    SceneManager::Reset();
    Engine::Physics::Physics::Reset();
    Engine::Input::Input::Reset();
}
