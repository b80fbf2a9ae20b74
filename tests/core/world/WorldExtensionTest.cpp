/*
 * Tests the world helpers that look up the current wave and that turn audio and effect calls into
 * request components. The request tests never play anything: they call a helper and then read back
 * the component it left in the world. The wave test depends on a level data component that the
 * helper finds through the filter it is given.
 */
#include "core/services/PlayAudioRequest.h"
#include "core/services/PlayMusicRequest.h"
#include "core/services/PlayUiSoundRequest.h"
#include "core/world/EffectRequest.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/WorldExtension.h"
#include "ecs/EcsExtensions.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Orv::Core;
using namespace Orv::Ecs;
using Engine::Ecs::Include;
using Orv::Core::WorldExtension;

TEST(WaveLookupTest, CurrentWaveAndAClearErrorPastTheLastOne)
{
    auto owner = Engine::Ecs::World::Create();
    auto* world = owner.get();
    LevelConfig level;
    level.Waves = {std::make_shared<WaveConfig>(), std::make_shared<WaveConfig>()};
    auto& filter = world->GetFilter<Include<LevelDataComponent>>();
    auto& data = EcsExtensions::CreateEntityWith<LevelDataComponent>(world);
    data.LevelId = "Level_3";
    // The count of passed waves serves directly as the index of the current one: 1 passed selects
    // Waves[1], whose displayed number is 2. Comparing addresses proves that the shared config
    // itself comes back and not an equal copy, since both waves are default-made.
    data.WavePassed = 1;
    EXPECT_EQ(&WorldExtension::GetCurrentWaveConfig(world, level, filter), level.Waves[1].get());
    EXPECT_EQ(WorldExtension::GetCurrentWaveNumber(world, filter), 2);

    // Two waves give the valid indexes 0 and 1, so 2 is the first one past the end.
    EcsExtensions::GetComponent<LevelDataComponent>(filter.First(), world).WavePassed = 2;
    try {
        WorldExtension::GetCurrentWaveConfig(world, level, filter);
        // Reached only if the lookup returns normally. An exception of another type is not caught
        // here and fails the test as well.
        ADD_FAILURE() << "no error";
    } catch (const WaveIndexError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("index 2"), std::string::npos) << text;
        EXPECT_NE(text.find("'Level_3'"), std::string::npos) << text;
    }
}

TEST(AudioRequestTest, EmptyKeysCreateNothing)
{
    auto owner = Engine::Ecs::World::Create();
    auto* world = owner.get();
    WorldExtension::PlayAudio(world, "", {1, 2, 3});
    WorldExtension::PlayMusic(world, "");
    // Counted before the calls with real keys, so that a request made from an empty key cannot
    // hide among them.
    EXPECT_EQ(world->GetAliveEntitiesCount(), 0);
    WorldExtension::PlayAudio(world, "hit", {1, 2, 3});
    WorldExtension::PlayMusic(world, "battle");
    WorldExtension::PlayUiSound(world, SoundType::Click);
    const auto audio = world->GetFilter<Include<PlayAudioRequest>>().First();
    EXPECT_EQ(EcsExtensions::GetComponent<PlayAudioRequest>(audio, world).ClipKey, "hit");
    EXPECT_EQ(EcsExtensions::GetComponent<PlayAudioRequest>(audio, world).Position, glm::vec3(1, 2, 3));
    EXPECT_EQ(world->GetStore<PlayMusicRequest>().Count(), 1);
    EXPECT_EQ(world->GetStore<PlayUiSoundRequest>().Count(), 1);
}

TEST(ParticleEffectTest, AddressFormsLeaveTheTypeNone)
{
    // Declared before the world and the scene object, so it exists when the object is created and
    // is destroyed after the world. It is never stepped, because the request is read straight
    // after the call.
    Engine::App::Application app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
    auto owner = Engine::Ecs::World::Create();
    auto& parent = Engine::Scene::GameObject::Create("Parent");
    parent.GetTransform().SetPosition({1, 2, 3});
    WorldExtension::PlayParticleEffect(owner.get(), "Effects/Smoke", parent.GetTransform());
    const auto& request = EcsExtensions::GetComponent<EffectRequest>(
        owner->GetFilter<Include<EffectRequest>>().First(), owner.get());
    EXPECT_EQ(request.Type, EffectType::None);
    EXPECT_EQ(request.EffectPath, "Effects/Smoke");
    EXPECT_EQ(request.Position, glm::vec3(1, 2, 3));
    // glm takes w first, so this is the identity rotation: the parent was given a position but no
    // rotation.
    EXPECT_EQ(request.Rotation, glm::quat(1, 0, 0, 0));
}

} // namespace
