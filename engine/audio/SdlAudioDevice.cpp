/*
 * Plays clips through SDL2_mixer, which offers one music stream and a fixed set of channels. A
 * streamed clip goes to the music stream and its voice id carries MusicFlag; other clips take a
 * free channel, and _channelOwner records which voice holds it. Later calls use the id to find the
 * music stream or the channel again, and an id that matches neither is ignored. LoadClip only
 * records a path, so files are opened by the first Play that needs them.
 */
#include "engine/audio/SdlAudioDevice.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine::Audio {

namespace {
// The top bit separates music ids from channel ids, which share one counter.
constexpr VoiceId MusicFlag = 0x80000000u;

int ToMixerVolume(float gain)
{
    // Scales 0..1 to the mixer's integer range, where MIX_MAX_VOLUME is 128: a gain of 0.5 becomes
    // 64.
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

SdlAudioDevice::SdlAudioDevice()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        throw std::runtime_error(fmt::format("[Audio]: no audio subsystem: {}", SDL_GetError()));
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(48000, AUDIO_S16SYS, 2, 1024) != 0) {
        // The message is copied before the shutdown call, which could change the current error
        // text.
        const std::string error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error(fmt::format("[Audio]: cannot open the audio output: {}", error));
    }
    _opened = true;
    Mix_AllocateChannels(Channels);
    // One owner slot per channel; NoVoice marks a channel without an owner.
    _channelOwner.assign(Channels, NoVoice);
}

SdlAudioDevice::~SdlAudioDevice()
{
    if (!_opened) {
        return;
    }
    // Playback is halted before the chunks and music it reads are freed, and those are freed while
    // the mixer is still open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (Loaded& loaded : _clips) {
        if (loaded.Chunk != nullptr) {
            Mix_FreeChunk(loaded.Chunk);
        }
        if (loaded.Music != nullptr) {
            Mix_FreeMusic(loaded.Music);
        }
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioDevice::LoadClip(const AudioClip& clip)
{
    Loaded loaded;
    loaded.Path = clip.Path();
    _clips.push_back(loaded);
    // The handle is the index in _clips, which Play uses to find the entry.
    return static_cast<int>(_clips.size()) - 1;
}

VoiceId SdlAudioDevice::Play(const AudioClip& clip, const VoiceSettings& settings)
{
    const int handle = clip.DeviceHandle();
    if (handle < 0 || handle >= static_cast<int>(_clips.size())) {
        Core::Log::Error("[Audio]: clip '{}' was not loaded by this device", clip.Address());
        return NoVoice;
    }
    Loaded& loaded = _clips[static_cast<std::size_t>(handle)];
    // Decoding is deferred to the first play: a streamed track never holds its samples in memory.
    if (settings.Streamed) {
        if (loaded.Music == nullptr) {
            loaded.Music = Mix_LoadMUS(loaded.Path.c_str());
        }
        if (loaded.Music == nullptr) {
            Core::Log::Error("[Audio]: cannot decode '{}': {}", loaded.Path, Mix_GetError());
            return NoVoice;
        }
        Mix_VolumeMusic(ToMixerVolume(settings.Gain));
        // The loop counts differ between the two calls: music takes 1 to play once, whereas
        // Mix_PlayChannel below takes 0. In both, -1 repeats without end.
        if (Mix_PlayMusic(loaded.Music, settings.Loop ? -1 : 1) != 0) {
            return NoVoice;
        }
        // There is one music stream, so a new track replaces the old one, whose id then matches
        // nothing and reads as finished.
        _musicVoice = MusicFlag | _nextVoice++;
        return _musicVoice;
    }
    if (loaded.Chunk == nullptr) {
        loaded.Chunk = Mix_LoadWAV(loaded.Path.c_str());
    }
    if (loaded.Chunk == nullptr) {
        Core::Log::Error("[Audio]: cannot decode '{}': {}", loaded.Path, Mix_GetError());
        return NoVoice;
    }
    // The first -1 asks for any free channel; when there is none the result is negative and no
    // voice starts.
    const int channel = Mix_PlayChannel(-1, loaded.Chunk, settings.Loop ? -1 : 0);
    if (channel < 0 || channel >= Channels) {
        return NoVoice;
    }
    // Clearing the top bit keeps a channel voice from being taken for music.
    const VoiceId voice = _nextVoice++ & ~MusicFlag;
    // Overwrites the previous owner, so the id of a finished voice cannot control the sound now on
    // this channel.
    _channelOwner[static_cast<std::size_t>(channel)] = voice;
    // A channel keeps the volume of its last use, so gain and pan are set again for each new
    // voice.
    ApplyChannel(channel, settings.Gain, settings.Pan);
    return voice;
}

int SdlAudioDevice::ChannelOf(VoiceId voice) const
{
    // NoVoice must be rejected here because it would match the first channel without an owner.
    if (voice == NoVoice || (voice & MusicFlag) != 0) {
        return -1;
    }
    for (int channel = 0; channel < Channels; ++channel) {
        if (_channelOwner[static_cast<std::size_t>(channel)] == voice) {
            return channel;
        }
    }
    return -1;
}

void SdlAudioDevice::ApplyChannel(int channel, float gain, float pan)
{
    Mix_Volume(channel, ToMixerVolume(gain));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning lowers only the far side: 0 gives 255 on both, and 0.5 to the right gives 128 left
    // and 255 right.
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
}

void SdlAudioDevice::SetVoice(VoiceId voice, float gain, float pan)
{
    if (voice != NoVoice && voice == _musicVoice) {
        // Only the gain is applied to music; the pan is not used.
        Mix_VolumeMusic(ToMixerVolume(gain));
        return;
    }
    if (const int channel = ChannelOf(voice); channel >= 0) {
        ApplyChannel(channel, gain, pan);
    }
}

void SdlAudioDevice::Stop(VoiceId voice)
{
    if (voice != NoVoice && voice == _musicVoice) {
        Mix_HaltMusic();
        _musicVoice = NoVoice;
        return;
    }
    if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_HaltChannel(channel);
        _channelOwner[static_cast<std::size_t>(channel)] = NoVoice;
    }
}

void SdlAudioDevice::Pause(VoiceId voice)
{
    if (voice != NoVoice && voice == _musicVoice) {
        Mix_PauseMusic();
    } else if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_Pause(channel);
    }
}

void SdlAudioDevice::Resume(VoiceId voice)
{
    if (voice != NoVoice && voice == _musicVoice) {
        Mix_ResumeMusic();
    } else if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_Resume(channel);
    }
}

bool SdlAudioDevice::IsAlive(VoiceId voice) const
{
    if (voice != NoVoice && voice == _musicVoice) {
        return Mix_PlayingMusic() != 0;
    }
    const int channel = ChannelOf(voice);
    // A channel keeps its owner after the sound ends, so the mixer is asked as well. Mix_Playing
    // also counts a paused channel, which keeps paused voices alive.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

} // namespace Engine::Audio
