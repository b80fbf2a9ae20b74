#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>

namespace Engine::Audio {

using VoiceId = std::uint32_t;
inline constexpr VoiceId NoVoice = 0;

struct VoiceSettings {
    float Gain = 1.0f;  // linear, 0..1 after every multiplier
    float Pan = 0.0f;   // -1 left .. 1 right
    bool Loop = false;
    bool Streamed = false;  // the one long track (music) of a streamed group
};

// What sources need of the sound hardware: voices that play a loaded clip with a gain and a pan.
// SdlAudioDevice drives SDL2_mixer; NullAudioDevice keeps the same state for tests and headless runs.
class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    // Prepares a clip's samples; returns the handle stored on the clip. Throws when the file cannot be decoded.
    virtual int LoadClip(const AudioClip& clip) = 0;
    // NoVoice when nothing could be started (no free channel); the caller treats it as a finished voice.
    virtual VoiceId Play(const AudioClip& clip, const VoiceSettings& settings) = 0;
    virtual void SetVoice(VoiceId voice, float gain, float pan) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    // Playing or paused, not yet finished.
    [[nodiscard]] virtual bool IsAlive(VoiceId voice) const = 0;
    // Seconds of frame time; the real device follows its own clock and ignores it.
    virtual void Advance(double seconds) { (void)seconds; }
};

} // namespace Engine::Audio
