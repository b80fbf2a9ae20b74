#pragma once

#include "engine/audio/IAudioDevice.h"

#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace Engine::Audio {

// SDL2_mixer: sound voices on mixer channels (gain through the channel volume, pan through the channel's
// panning), the one streamed voice on the music stream (gain through the music volume).
class SdlAudioDevice final : public IAudioDevice {
public:
    static constexpr int Channels = 32;

    // Opens the default output (or the driver SDL_AUDIODRIVER names); throws when none can be opened.
    SdlAudioDevice();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int LoadClip(const AudioClip& clip) override;
    VoiceId Play(const AudioClip& clip, const VoiceSettings& settings) override;
    void SetVoice(VoiceId voice, float gain, float pan) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    [[nodiscard]] bool IsAlive(VoiceId voice) const override;

private:
    struct Loaded {
        Mix_Chunk* Chunk = nullptr;
        Mix_Music* Music = nullptr;
        std::string Path;
    };

    std::vector<Loaded> _clips;
    // Which voice owns each channel: a finished channel reused by a newer voice no longer answers for the old.
    std::vector<VoiceId> _channelOwner;
    VoiceId _musicVoice = NoVoice;
    VoiceId _nextVoice = 1;
    bool _opened = false;

    int ChannelOf(VoiceId voice) const;
    static void ApplyChannel(int channel, float gain, float pan);
};

} // namespace Engine::Audio
