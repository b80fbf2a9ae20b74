/*
 * Sends sources and mixer changes through the SDL device and then asks SDL_mixer itself what is
 * playing and how loud. The sound effect occupies one of the mixer channels, while the music goes
 * to SDL_mixer's single music stream, so the two are queried with different calls.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlAudioDevice.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace Engine::Audio;

// The real SDL2_mixer device on SDL's silent "dummy" output: channels, the music stream and their volumes.
TEST(SdlAudioDeviceTest, VoicesDriveMixerChannelsAndTheMusicStream)
{
    // SDL chooses its audio driver when audio is opened, so this has to come before the device is
    // made.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto device = std::make_unique<SdlAudioDevice>();
    SdlAudioDevice& sdl = *device;
    AudioEngine engine(std::move(device), AudioMixer::FromFile(std::string(ORV_ASSETS_DIR) + "/Audio/Mixer.json"),
                       ORV_ASSETS_DIR);

    AudioSource sound(engine);
    sound.Clip = engine.LoadClip("Audio/Sfx/Explosion");
    sound.Group = "Sound";
    sound.Loop = true;
    sound.Volume = 0.5f;
    sound.Play();
    ASSERT_TRUE(sound.IsPlaying());
    // The source does not tell its channel, so look for the one that is busy; nothing else has
    // been started yet.
    int channel = -1;
    for (int c = 0; c < SdlAudioDevice::Channels; ++c) {
        if (Mix_Playing(c) != 0) {
            channel = c;
        }
    }
    ASSERT_GE(channel, 0);
    // A volume of -1 only asks for the current one. The source's 0.5 at 0 dB gives 64 of 128.
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);

    engine.Mixer().SetFloat("SoundVolume", -80.0f);
    engine.Update(0.0);
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
    EXPECT_TRUE(sound.IsPlaying());

    AudioSource music(engine);
    music.Clip = engine.LoadClip("Audio/Music/Loop");
    music.Group = "Music";
    music.Loop = true;
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // About 0.501 * 128 = 64.15, rounded to 64.
    EXPECT_EQ(Mix_VolumeMusic(-1), static_cast<int>(std::lround(DecibelsToGain(-6.0f) * MIX_MAX_VOLUME)));
    engine.Mixer().SetFloat("MusicVolume", -80.0f);
    engine.Update(0.0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);

    sound.Stop();
    music.Stop();
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_FALSE(sdl.IsAlive(music.MainVoice()));
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

} // namespace
