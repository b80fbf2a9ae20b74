/*
 * Checks that GameManager refuses an empty set of services and names the first missing one.
 */
#include "core/GameManager.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(GameManagerServicesTest, AnIncompleteSetIsRefusedNamingTheMissingService)
{
    Engine::App::Application app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
    auto& manager = Engine::Scene::GameObject::Create("GameManager").AddComponent<Orv::Core::GameManager>();
    // Caught by hand instead of with EXPECT_THROW, because the message is compared as well.
    try {
        manager.SetServices({});
        ADD_FAILURE() << "an empty set was taken";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), "[GameManager]: the required service LoadingScreen is missing");
    }
    // Empties the scene while app still exists, as app is destroyed at the closing brace.
    Engine::Scene::SceneManager::Reset();
}

} // namespace
