/*
 * Tests the audio component together with the engine and a device that plays nothing but records
 * its voices, using the shipped mixer and clips. Settings on the component, and its object's
 * position, reach a voice in two steps: LateUpdate collects them and the engine's Update applies
 * them to the device. The tests therefore run both before reading gain or pan. They also cover a
 * missing clip, an engine destroyed while a source plays, and a second engine beside the first.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace Engine::Audio;
using Engine::Scene::GameObject;
using Engine::Scene::SceneManager;

class AudioSourceComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneManager::Reset();
        // The engine takes ownership of the device, so the plain pointer is taken before the move
        // and is valid only while the engine lives.
        auto device = std::make_unique<NullAudioDevice>();
        _device = device.get();
        _engine = std::make_unique<AudioEngine>(
            std::move(device), AudioMixer::FromFile(std::string(ORV_ASSETS_DIR) + "/Audio/Mixer.json"), ORV_ASSETS_DIR);
    }
    // Scene objects go first, while the engine their sources play through still exists; the
    // members are destroyed afterwards.
    void TearDown() override { SceneManager::Reset(); }

    NullAudioDevice* _device = nullptr;
    std::unique_ptr<AudioEngine> _engine;
};

TEST_F(AudioSourceComponentTest, PlaysItsClipByAddressAndFollowsItsObject)
{
    GameObject& object = GameObject::Create("Explosion");
    auto& source = object.AddComponent<AudioSourceComponent>();
    source.ClipAddress.Address = "Audio/Sfx/Explosion";
    source.Group = "Sound";
    source.SpatialBlend = 1.0f;
    source.MinDistance = 1.0f;
    source.Play();
    ASSERT_TRUE(source.IsPlaying());
    const VoiceId voice = source.Source()->MainVoice();
    // The object still sits on the listener, so distance takes nothing off yet.
    EXPECT_FLOAT_EQ(_device->EffectiveGain(voice), 1.0f);

    // Moved four units to the right of the listener: quieter and panned right after LateUpdate.
    object.GetTransform().SetPosition({4.0f, 0.0f, 0.0f});
    SceneManager::RunUpdate();  // starts the component
    SceneManager::RunLateUpdate();
    _engine->Update(0.0);
    // Gain falls as minimum distance over distance: 1 / 4 = 0.25. The object lies straight to the
    // right, so the pan is fully 1.
    EXPECT_NEAR(_device->EffectiveGain(voice), 0.25f, 1e-5f);
    EXPECT_NEAR(_device->Find(voice)->Pan, 1.0f, 1e-5f);

    source.Mute = true;
    SceneManager::RunLateUpdate();
    _engine->Update(0.0);
    // Mute brings the gain to zero but keeps the voice running, so the source still counts as
    // playing.
    EXPECT_EQ(_device->EffectiveGain(voice), 0.0f);
    EXPECT_TRUE(source.IsPlaying());

    // Disabled or destroyed, it falls silent.
    object.SetActive(false);
    EXPECT_FALSE(_device->IsAlive(voice));
}

TEST_F(AudioSourceComponentTest, BadAddressIsLoggedAndSilentAndAnEngineGoneIsHarmless)
{
    Engine::Core::LogCapture log;
    GameObject& object = GameObject::Create("Broken");
    auto& source = object.AddComponent<AudioSourceComponent>();
    source.ClipAddress.Address = "Audio/Sfx/Nothing";
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "Audio/Sfx/Nothing"));

    source.ClipAddress.Address = "Audio/Sfx/Click";
    source.Loop = true;
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // Destroys the device too, so _device must not be used from here on. The looping source would
    // not have ended by itself, so it stops because the engine is gone.
    _engine.reset();
    EXPECT_FALSE(source.IsPlaying());
    // With no engine left, both calls must simply return; a crash or an exception here fails the
    // test.
    source.Play();
    source.Stop();
}

TEST_F(AudioSourceComponentTest, OnlyOneEngineAtATime)
{
    EXPECT_EQ(AudioEngine::Current(), _engine.get());
    // The fixture's engine is still current, so the constructor itself must refuse.
    EXPECT_THROW(AudioEngine(std::make_unique<NullAudioDevice>(), AudioMixer(), ORV_ASSETS_DIR), std::logic_error);
}

} // namespace
