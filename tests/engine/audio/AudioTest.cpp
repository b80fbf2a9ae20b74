/*
 * Drives the audio engine against NullAudioDevice, so that voices, gains and pans can be checked
 * as plain numbers without any sound hardware. A source starts its voices through the engine,
 * Update carries elapsed time and changed mixer or source settings to them, and the tests read the
 * result back from the device. The mixer and the clip reader are also tested alone, on text and
 * bytes built in place. Expected values such as -6 dB for music and 8 seconds for the loop belong
 * to the asset folder, so editing those assets can break these tests.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Engine::Audio;

AudioMixer GameMixer()
{
    return AudioMixer::FromFile(std::string(ORV_ASSETS_DIR) + "/Audio/Mixer.json");
}

class AudioFixture : public ::testing::Test {
protected:
    AudioFixture()
    {
        auto device = std::make_unique<NullAudioDevice>();
        // Taken before the move on the next line, which leaves the local pointer null.
        _device = device.get();
        _engine = std::make_unique<AudioEngine>(std::move(device), GameMixer(), ORV_ASSETS_DIR);
    }

    // Not owned: the device belongs to _engine, so this pointer is good only while _engine lives.
    NullAudioDevice* _device;
    std::unique_ptr<AudioEngine> _engine;
};

TEST(AudioMixerTest, DecibelsMapToGainWithExactSilence)
{
    EXPECT_FLOAT_EQ(DecibelsToGain(0.0f), 1.0f);
    EXPECT_NEAR(DecibelsToGain(-6.0f), 0.501f, 1e-3f);
    // The usual formula would still give 10^(-80/20) = 0.0001 here, so exact zero needs a cut-off
    // at -80 dB. The -79.9 check below keeps that cut-off from creeping upwards.
    EXPECT_EQ(DecibelsToGain(-80.0f), 0.0f);
    EXPECT_EQ(DecibelsToGain(-200.0f), 0.0f);
    EXPECT_GT(DecibelsToGain(-79.9f), 0.0f);
}

TEST(AudioMixerTest, ParametersSetAndClearBackToTheAssetValue)
{
    AudioMixer mixer = GameMixer();
    // Starts at a value the asset does not hold, so the -6 below can only have come from GetFloat.
    float value = 1.0f;
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_FLOAT_EQ(value, -6.0f);

    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -80.0f));
    EXPECT_EQ(mixer.GroupGain("Music"), 0.0f);
    // The Sound group has its own parameter and stays at 0 dB, which is a gain of 1.
    EXPECT_FLOAT_EQ(mixer.GroupGain("Sound"), 1.0f);

    EXPECT_TRUE(mixer.ClearFloat("MusicVolume"));
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_FLOAT_EQ(value, -6.0f);
    EXPECT_NEAR(mixer.GroupGain("Music"), DecibelsToGain(-6.0f), 1e-6f);

    // Unknown names, the empty one included, are answered with false and not with an exception.
    EXPECT_FALSE(mixer.SetFloat("NoSuchVolume", 0.0f));
    EXPECT_FALSE(mixer.ClearFloat("NoSuchVolume"));
    EXPECT_FALSE(mixer.GetFloat("", value));
}

TEST(AudioMixerTest, MalformedAssetsNameTheFileAndTheEntry)
{
    // Each broken text is paired with a fragment its error message must contain. The faults go
    // from the outside in: unclosed JSON, a wrong type for the list, an entry without a name, a
    // volume that is no number, and a repeated name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{", "Mixer.json"},
        {"{\"Groups\": 3}", "\"Groups\" array"},
        {"{\"Groups\": [{\"Volume\": 0}]}", "Groups[0]"},
        {"{\"Groups\": [{\"Name\": \"A\", \"Volume\": \"loud\"}]}", "Groups[0].Volume"},
        {"{\"Groups\": [{\"Name\": \"A\"}, {\"Name\": \"A\"}]}", "duplicate"},
    };
    for (const auto& [text, expected] : cases) {
        try {
            AudioMixer::FromJson(text, "Mixer.json");
            // Reached only when nothing was thrown; an exception of another type leaves the loop
            // and fails the test as well.
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

TEST_F(AudioFixture, ClipsLoadByAddressWithTheirLength)
{
    const auto music = _engine->LoadClip("Audio/Music/Loop");
    EXPECT_NEAR(music->Length(), 8.0, 1e-6);
    // Equal pointers: a repeated address gives back the clip already loaded, which is why three
    // successful calls leave only two clips on the device.
    EXPECT_EQ(_engine->LoadClip("Audio/Music/Loop"), music);
    const auto click = _engine->LoadClip("Audio/Sfx/Click");
    EXPECT_GT(click->Length(), 0.01);
    EXPECT_LT(click->Length(), 0.1);
    EXPECT_EQ(_device->LoadedClips(), 2);

    // A failed load throws, so callers never have to test for a null clip. An address that climbs
    // out of the asset folder ends the same way as a missing one.
    EXPECT_THROW(_engine->LoadClip("Audio/Sfx/Missing"), std::runtime_error);
    EXPECT_THROW(_engine->LoadClip("../etc/passwd"), std::runtime_error);
}

TEST(AudioClipTest, OggVorbisLengthComesFromTheLastPage)
{
    // An identification page and a last page: enough for the header reader.
    std::vector<unsigned char> bytes(27, 0);
    bytes[0] = 'O', bytes[1] = 'g', bytes[2] = 'g', bytes[3] = 'S';
    // One entry in the segment table, and the 30 pushed next is that entry: the size of the
    // identification packet.
    bytes[26] = 1;
    bytes.push_back(30);
    // Packet type, "vorbis", a four-byte version, 2 channels, then the rate with its low byte
    // first: 0xAC44 = 44100. These 16 bytes and the 14 zeros added below make up the promised 30.
    const unsigned char id[] = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2, 0x44, 0xAC, 0, 0};
    bytes.insert(bytes.end(), std::begin(id), std::end(id));
    bytes.resize(bytes.size() + 14, 0);
    std::vector<unsigned char> last(27, 0);
    last[0] = 'O', last[1] = 'g', last[2] = 'g', last[3] = 'S';
    // 66150 frames, which at 44100 per second is 1.5 seconds.
    const std::int64_t frames = 44100 * 3 / 2;
    for (int i = 0; i < 8; ++i) {
        // The page's granule position is eight bytes from offset 6, lowest first: 66150 = 0x10266
        // is stored as 66 02 01 and five zeros.
        last[6 + i] = static_cast<unsigned char>((frames >> (8 * i)) & 0xFF);
    }
    bytes.insert(bytes.end(), last.begin(), last.end());
    const auto path = std::filesystem::temp_directory_path() / "orv_audio_clip_test.ogg";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the clip is read.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));

    const AudioClip clip = AudioClip::FromFile("Audio/Test", path.string());
    EXPECT_EQ(clip.Format(), AudioClipFormat::OggVorbis);
    EXPECT_EQ(clip.Channels(), 2);
    EXPECT_EQ(clip.SampleRate(), 44100);
    EXPECT_DOUBLE_EQ(clip.Length(), 1.5);

    std::ofstream(path, std::ios::binary) << "RIFF\0\0\0\0WAVEjunk";
    EXPECT_THROW(AudioClip::FromFile("Audio/Test", path.string()), std::runtime_error);
    std::filesystem::remove(path);
}

TEST_F(AudioFixture, MixerAtSilenceSilencesOnlyItsGroup)
{
    AudioSource music(*_engine);
    music.Clip = _engine->LoadClip("Audio/Music/Loop");
    music.Group = "Music";
    music.Loop = true;
    AudioSource sound(*_engine);
    sound.Clip = _engine->LoadClip("Audio/Sfx/Explosion");
    sound.Group = "Sound";
    music.Play();
    sound.Play();
    EXPECT_TRUE(_device->Find(music.MainVoice())->Streamed);
    // No Update has run yet, so Play itself must already have applied the group's gain.
    EXPECT_NEAR(_device->EffectiveGain(music.MainVoice()), DecibelsToGain(-6.0f), 1e-6f);

    _engine->Mixer().SetFloat("SoundVolume", -80.0f);
    // A mixer change reaches voices that are already playing at the next Update. The step is short
    // so that the explosion does not end before it is checked.
    _engine->Update(0.01);
    EXPECT_EQ(_device->EffectiveGain(sound.MainVoice()), 0.0f);
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_NEAR(_device->EffectiveGain(music.MainVoice()), DecibelsToGain(-6.0f), 1e-6f);

    _engine->Mixer().ClearFloat("SoundVolume");
    _engine->Update(0.01);
    EXPECT_FLOAT_EQ(_device->EffectiveGain(sound.MainVoice()), 1.0f);

    // The music switch: silenced and muted, yet still playing, so switching on does not restart it.
    _engine->Mixer().SetFloat("MusicVolume", -80.0f);
    music.Mute = true;
    _engine->Update(1.0);
    EXPECT_EQ(_device->EffectiveGain(music.MainVoice()), 0.0f);
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(AudioFixture, OneShotPlaysOverALoopWithoutStoppingIt)
{
    AudioSource source(*_engine);
    source.Clip = _engine->LoadClip("Audio/Music/Loop");
    source.Loop = true;
    source.Play();
    // Kept to tell later whether the same voice is still playing or a new one took its place.
    const VoiceId loop = source.MainVoice();

    source.PlayOneShot(_engine->LoadClip("Audio/Sfx/Shot"), 0.5f);
    EXPECT_EQ(_device->Voices().size(), 2u);
    EXPECT_TRUE(_device->IsAlive(loop));

    // The shot ends after its length; the loop wraps and plays on.
    for (int frame = 0; frame < 600; ++frame) {
        _engine->Update(1.0 / 60.0);
    }
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.MainVoice(), loop);
    EXPECT_EQ(_device->Voices().size(), 1u);

    // A new Play replaces the main clip; a one-shot started before goes on.
    source.PlayOneShot(_engine->LoadClip("Audio/Sfx/Explosion"));
    source.Play();
    EXPECT_NE(source.MainVoice(), loop);
    EXPECT_FALSE(_device->IsAlive(loop));
    // The new main voice and the explosion; the old loop is gone.
    EXPECT_EQ(_device->Voices().size(), 2u);

    // Unlike Play, Stop ends the one-shots along with the main voice.
    source.Stop();
    EXPECT_TRUE(_device->Voices().empty());
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioFixture, PauseMuteAndClipEnd)
{
    AudioSource source(*_engine);
    source.Clip = _engine->LoadClip("Audio/Sfx/Click");
    source.Play();
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    // Far longer than the click, which lasts under 0.1 s, so the voice survives only if paused
    // time does not count.
    _engine->Update(1.0);
    ASSERT_TRUE(_device->IsAlive(source.MainVoice()));
    EXPECT_TRUE(_device->Find(source.MainVoice())->Paused);
    source.UnPause();
    source.Mute = true;
    // A zero step passes the mute on without moving the clip towards its end.
    _engine->Update(0.0);
    EXPECT_EQ(_device->EffectiveGain(source.MainVoice()), 0.0f);
    EXPECT_TRUE(source.IsPlaying());
    // Past the end of the click: a muted clip still runs out, and the source then lets go of its
    // voice.
    _engine->Update(0.2);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.MainVoice(), NoVoice);
}

TEST_F(AudioFixture, PositionGivesPanAndDistanceAttenuation)
{
    AudioSource source(*_engine);
    source.Clip = _engine->LoadClip("Audio/Sfx/Hit");
    source.SpatialBlend = 1.0f;
    source.MinDistance = 2.0f;
    source.MaxDistance = 40.0f;
    _engine->SetListener({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});

    struct Case {
        glm::vec3 Position;
        float Gain;
        float Pan;
    };
    // Gain is MinDistance / distance beyond the minimum: 2/4 = 0.5 and 2/8 = 0.25. It is full at
    // distance 1 and zero at 50, past MaxDistance. Pan follows the listener's right axis, so a
    // source straight ahead gives 0.
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, 1.0f, 0.0f},
        {{4.0f, 0.0f, 0.0f}, 0.5f, 1.0f},
        {{-8.0f, 0.0f, 0.0f}, 0.25f, -1.0f},
        {{0.0f, 0.0f, 50.0f}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        source.Position = c.Position;
        EXPECT_NEAR(source.CurrentGain(), c.Gain, 1e-5f);
        EXPECT_NEAR(source.CurrentPan(), c.Pan, 1e-5f);
    }
    // Position is still the one 50 units away, so full gain shows that a blend of 0 ignores
    // distance altogether.
    source.SpatialBlend = 0.0f;
    EXPECT_FLOAT_EQ(source.CurrentGain(), 1.0f);
    EXPECT_FLOAT_EQ(source.CurrentPan(), 0.0f);
}

} // namespace
