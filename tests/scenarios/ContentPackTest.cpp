#include "core/services/ServiceTypes.h"
#include "ecs/EcsTypes.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/assets/ContentCheck.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/camera/CameraTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>

namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The shipped content pack with every type the game registers: each file loads, each template builds and
// copies, each reference and address resolves, and no component or record names an unknown type. A typo in
// a content file fails here, not in front of a player.
TEST(ContentPackTest, EveryFileLoadsWithTheGamesTypes)
{
    Engine::Scene::SceneManager::Reset();
    Engine::UI::RegisterUiTypes();
    Engine::Physics::RegisterPhysicsTypes();
    Engine::Anim::RegisterAnimationTypes();
    Engine::Camera::RegisterCameraTypes();
    Engine::Render::MeshRenderer::Register();
    Engine::Audio::AudioSourceComponent::Register();
    Orv::Ecs::RegisterEcsTypes();
    Orv::Core::RegisterServiceTypes();

    Engine::Assets::ContentCheckOptions options;
    options.Root = ORV_ASSETS_DIR;
    options.TolerateUnknownTypes = false;
    const auto report = Engine::Assets::ContentCheck::Run(options);
    EXPECT_TRUE(report.Errors.empty()) << Joined(report.Errors);
    EXPECT_TRUE(report.UnknownTypes.empty()) << Joined(report.UnknownTypes);
    EXPECT_GT(report.Files, 0u);
    EXPECT_GE(report.Scenes, 1u);
    EXPECT_TRUE(Engine::Scene::SceneManager::AllObjects().empty()) << "the check leaves nothing in the world";
}

} // namespace
