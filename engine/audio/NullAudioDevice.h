#pragma once

#include "engine/audio/IAudioDevice.h"

#include <string>
#include <unordered_map>

namespace Engine::Audio {

// A sound device with no output: voices keep their clip, gain, pan and play position and end when their
// clip has played, driven by Advance. Tests read the effective gains from it.
class NullAudioDevice final : public IAudioDevice {
public:
    struct Voice {
        std::string ClipAddress;
        double Length = 0.0;
        double Position = 0.0;
        float Gain = 0.0f;
        float Pan = 0.0f;
        bool Loop = false;
        bool Streamed = false;
        bool Paused = false;
    };

    int LoadClip(const AudioClip& clip) override;
    VoiceId Play(const AudioClip& clip, const VoiceSettings& settings) override;
    void SetVoice(VoiceId voice, float gain, float pan) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    [[nodiscard]] bool IsAlive(VoiceId voice) const override;
    void Advance(double seconds) override;

    // The voice's state, or nullptr once it ended or was stopped.
    [[nodiscard]] const Voice* Find(VoiceId voice) const;
    // The gain the voice plays at now (0 when it is not alive).
    float EffectiveGain(VoiceId voice) const;
    const std::unordered_map<VoiceId, Voice>& Voices() const { return _voices; }
    int LoadedClips() const { return _loadedClips; }

private:
    std::unordered_map<VoiceId, Voice> _voices;
    VoiceId _nextVoice = 1;
    int _loadedClips = 0;
};

} // namespace Engine::Audio
