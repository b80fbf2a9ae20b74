#pragma once

#include "core/config/ConfigJson.h"
#include "core/services/IAudioSource.h"
#include "engine/audio/AudioSource.h"

#include <memory>
#include <string>

namespace Engine::Audio {
class AudioEngine;
}

namespace Orv::Core {

// How a source template sets up its sources: the mixer group they are routed to, their volume and how
// positional they are.
// Content: one file per template ("Audio/MusicSource" is assets/Audio/MusicSource.json).
struct AudioSourceSettings {
    std::string Group;
    float Volume = 1.0f;
    float SpatialBlend = 0.0f;

    ORV_FIELDS(Group, Volume, SpatialBlend)
};

// An audio source of the engine on a scene object.
class EngineAudioSource final : public IAudioSource {
public:
    EngineAudioSource(Engine::Audio::AudioEngine& engine, const AudioSourceSettings& settings);

    void SetClip(AudioClipPtr clip) override { _source.Clip = std::move(clip); }
    const AudioClipPtr& Clip() const override { return _source.Clip; }
    void Play() override { _source.Play(); }
    void PlayOneShot(AudioClipPtr clip) override { _source.PlayOneShot(std::move(clip)); }
    void Stop() override { _source.Stop(); }
    void Pause() override { _source.Pause(); }
    void SetMute(bool mute) override { _source.Mute = mute; }
    bool Mute() const override { return _source.Mute; }
    void SetLoop(bool loop) override { _source.Loop = loop; }
    void SetPosition(const glm::vec3& position) override { _source.Position = position; }

    Engine::Audio::AudioSource& Source() { return _source; }

private:
    Engine::Audio::AudioSource _source;
};

} // namespace Orv::Core
