/*
 * Runs the audio manager against the real audio engine, with a null device in place of sound
 * output and the mixer and clips read from the assets directory. The fixture wires the content
 * platform, the engine's asset loaders, the manager and the settings together. Tests then flip
 * switches or ask for sounds and read the outcome from the engine's mixer and the device's voices.
 * Stored preferences have to be set before StartUp, and a changed switch needs an application step
 * before its effect can be read.
 */
#include "core/GameAssetPlatform.h"
#include "core/config/IBuiltInResources.h"
#include "core/services/AssetResourceManager.h"
#include "core/services/AudioManager.h"
#include "core/services/EngineAudioAssets.h"
#include "core/services/EngineAudioSource.h"
#include "core/services/SettingsManager.h"
#include "core/services/VibrationManager.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/async/Exceptions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/platform/RecordingPlatformServices.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Localization.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Orv::Core {
namespace {

using Engine::Audio::AudioEngine;
using Engine::Audio::NullAudioDevice;

// The audio service over the engine's audio with the null device, the game's mixer and its clips.
class AudioManagerDeviceTest : public ::testing::Test {
protected:
    AudioManagerDeviceTest()
    {
        auto device = std::make_unique<NullAudioDevice>();
        // The raw pointer is taken before the engine receives ownership; it stays usable for as
        // long as the engine lives.
        _device = device.get();
        _engine = std::make_unique<AudioEngine>(
            std::move(device), Engine::Audio::AudioMixer::FromFile(std::string(ORV_ASSETS_DIR) + "/Audio/Mixer.json"),
            ORV_ASSETS_DIR);
        // Clips, mixer and source templates are the content pack's own, loaded by address.
        EngineAudioAssets::RegisterLoaders(_contentPlatform->Assets(), *_engine);
        _assets = std::make_unique<EngineAudioAssets>(*_engine, _resources);
    }
    // The destructor body runs before the members are destroyed, so the scene's objects, the
    // manager among them, go while the engine, assets and settings they refer to still exist.
    ~AudioManagerDeviceTest() override { Engine::Scene::SceneManager::Reset(); }

    // Creates the manager first because the settings take a reference to it, then hands the
    // settings back to the manager.
    void StartUp()
    {
        auto& object = Engine::Scene::GameObject::Create("AudioManager");
        _audio = &object.AddComponent<AudioManager>(
            AudioManager::Addresses{"Audio/MusicSource", "Audio/EffectsSource", "Audio/UiSource", "Audio/Mixer"},
            AudioConfig({{"Hit", "Audio/Sfx/Hit"}}, {{SoundType::Click, "Audio/Sfx/Click"}}, {{"Main", "Audio/Music/Loop"}}),
            *_assets);
        _settings = std::make_unique<SettingsManager>(*_audio, _vibration, _preferences, _languages);
        _audio->SetSettingsManager(_settings.get());
        // The manager starts in this frame, and its loading with it, so that Init can be expected
        // to be complete right after.
        _app.Step();
        auto init = _audio->Init();
        ASSERT_TRUE(init.IsCompletedSuccessfully());
        // Switches act from the next frame on; the engine update then carries the mixer's state to
        // the voices.
        _app.Step();
        _engine->Update(0.01);
    }

    // Reads the gain the device ends up with for the music voice, not the mixer's setting. The
    // cast needs sources made by the engine's own assets, which this fixture supplies.
    float MusicGain() const
    {
        const auto& music = static_cast<EngineAudioSource&>(*_audio->MusicSource()).Source();
        return _device->EffectiveGain(music.MainVoice());
    }

    Engine::App::Application _app{std::make_unique<Engine::App::HeadlessBackend>()};
    // Not owned: the device belongs to the engine.
    NullAudioDevice* _device = nullptr;
    std::unique_ptr<AudioEngine> _engine;
    std::shared_ptr<GameAssetPlatform> _contentPlatform = std::make_shared<GameAssetPlatform>(
        std::make_shared<FileBuiltInResources>(std::string(ORV_ASSETS_DIR) + "/Resources"));
    AssetResourceManager _resources{_contentPlatform};
    std::unique_ptr<EngineAudioAssets> _assets;
    Engine::Prefs::Preferences _preferences{std::make_unique<Engine::Prefs::MemoryPreferencesBackend>()};
    Engine::Platform::RecordingPlatformServices _platform;
    VibrationManager _vibration{_platform};
    Engine::Ui::Localization _languages;
    // Owned by its scene object, so it dangles once the scene manager is reset.
    AudioManager* _audio = nullptr;
    // Declared last and so destroyed first, before the preferences, vibration and languages it was
    // given.
    std::unique_ptr<SettingsManager> _settings;
};

TEST_F(AudioManagerDeviceTest, MusicSwitchedOffIsSilencedAtMinus80DecibelsAndKeepsPlaying)
{
    _preferences.SetInt("MusicOn", 0);
    StartUp();
    _audio->Load("Main");
    _engine->Update(0.01);
    float music = 0.0f;
    ASSERT_TRUE(_engine->Mixer().GetFloat("MusicVolume", music));
    EXPECT_EQ(music, -80.0f);
    // Exactly zero is expected, not the 0.0001 that 10^(-80/20) gives.
    EXPECT_EQ(MusicGain(), 0.0f);
    const auto& source = static_cast<EngineAudioSource&>(*_audio->MusicSource()).Source();
    EXPECT_TRUE(source.IsPlaying());
    // Remembered to show below that switching on continues the same voice.
    const auto voice = source.MainVoice();

    _settings->SetMusicOn(true);
    _app.Step();
    _engine->Update(0.01);
    ASSERT_TRUE(_engine->Mixer().GetFloat("MusicVolume", music));
    EXPECT_EQ(music, -6.0f); // the mixer asset's own level again
    // A level of -6 decibels is a gain of about 0.5, and nothing else on the way to the device may
    // change it.
    EXPECT_NEAR(MusicGain(), Engine::Audio::DecibelsToGain(-6.0f), 1e-6f);
    EXPECT_EQ(source.MainVoice(), voice); // not restarted
}

TEST_F(AudioManagerDeviceTest, SoundSwitchedOffStartsNoEffectVoice)
{
    _preferences.SetInt("SoundOn", 0);
    StartUp();
    _audio->PlayAudio("Hit", {0, 0, 0});
    _audio->PlayUISound(SoundType::Click);
    // Not even a silent voice is started, unlike music, which keeps running while it is switched
    // off.
    EXPECT_TRUE(_device->Voices().empty());
    float sound = 0.0f;
    ASSERT_TRUE(_engine->Mixer().GetFloat("SoundVolume", sound));
    EXPECT_EQ(sound, -80.0f);

    _settings->SetSoundOn(true);
    _app.Step();
    _audio->PlayUISound(SoundType::Click);
    // One voice, not three: the two sounds asked for while the switch was off were dropped, not
    // queued.
    EXPECT_EQ(_device->Voices().size(), 1u);
}

// Clips and the mixer are the audio engine's own: one address gives the engine's one object, and an address
// with no file fails its load with the address in the message.
TEST_F(AudioManagerDeviceTest, ClipsAndTheMixerComeFromTheAudioEngine)
{
    // Both loads are requested before a frame has passed, and must still end in one object.
    auto first = _assets->LoadClip("Audio/Sfx/Hit");
    auto again = _assets->LoadClip("Audio/Sfx/Hit");
    _app.Step();
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    ASSERT_TRUE(again.IsCompletedSuccessfully());
    // Compares pointers, so an equal copy of the clip would fail here.
    EXPECT_EQ(first.Result(), _engine->LoadClip("Audio/Sfx/Hit"));
    EXPECT_EQ(again.Result(), first.Result());
    // The mixer is expected at once, with no frame in between.
    EXPECT_TRUE(_assets->LoadMixer("Audio/Mixer").IsCompletedSuccessfully());

    auto noClip = _assets->LoadClip("Audio/Sfx/NoSuchClip");
    auto noMixer = _assets->LoadMixer("Audio/NoSuchMixer");
    _app.Step();
    ASSERT_TRUE(noClip.IsFaulted());
    ASSERT_TRUE(noMixer.IsFaulted());
    EXPECT_THAT(Engine::Async::ExceptionText(noClip.Exception()), ::testing::HasSubstr("Audio/Sfx/NoSuchClip"));
    EXPECT_THAT(Engine::Async::ExceptionText(noMixer.Exception()), ::testing::HasSubstr("Audio/NoSuchMixer"));
}

} // namespace
} // namespace Orv::Core
