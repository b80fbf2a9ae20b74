#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/IAudioDevice.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Engine::Audio {

class AudioEngine;

// A sound emitter: one main clip (play, stop, pause, loop) plus any number of one-shots that play over it.
// Its gain is Volume × the mixer group's gain × distance attenuation, and 0 while muted (a muted source
// keeps playing, so unmuting does not restart it).
class AudioSource {
public:
    explicit AudioSource(AudioEngine& engine);
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    std::shared_ptr<const AudioClip> Clip;
    float Volume = 1.0f;
    bool Loop = false;
    bool Mute = false;
    // Mixer group the source is routed to ("Music", "Sound"); empty plays at unity.
    std::string Group;
    // 0: plain stereo; 1: fully positional (pan and distance from the listener).
    float SpatialBlend = 0.0f;
    glm::vec3 Position{0.0f};
    float MinDistance = 1.0f;
    float MaxDistance = 50.0f;

    // Starts the clip from its beginning, replacing the main clip if it plays; one-shots go on.
    void Play();
    // Plays a clip once over whatever plays; the main clip is untouched.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    // Stops the main clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // The main clip plays (not paused, not finished).
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] bool IsPaused() const { return _paused; }

    VoiceId MainVoice() const { return _main; }
    // Gain and pan the source's voices play at now.
    float CurrentGain(float volumeScale = 1.0f) const;
    float CurrentPan() const;

private:
    friend class AudioEngine;
    struct OneShot {
        VoiceId Voice;
        float Scale;
    };

    // Null once the engine is gone: the source then stays silent.
    AudioEngine* _engine;
    VoiceId _main = NoVoice;
    std::vector<OneShot> _oneShots;
    bool _paused = false;

    void Refresh();
};

} // namespace Engine::Audio
