#pragma once

#include "core/services/AudioData.h"
#include "core/services/SoundData.h"

#include <vector>

namespace Orv::Core {

// Which key plays which clip: positional effects, interface sounds and music tracks.
class AudioConfig {
public:
    AudioConfig() = default;
    AudioConfig(std::vector<AudioData> audio, std::vector<SoundData> sounds, std::vector<AudioData> music)
        : _audio(std::move(audio)), _sounds(std::move(sounds)), _music(std::move(music))
    {
    }

    const std::vector<AudioData>& Audio() const { return _audio; }
    const std::vector<AudioData>& Music() const { return _music; }
    // A new list on every read: one entry per interface sound, keyed by its sound type's name ("Click").
    void Fields(Engine::Serialize::FieldVisitor& visitor)
    {
        visitor("Audio", _audio);
        visitor("Sounds", _sounds);
        visitor("Music", _music);
    }

    std::vector<AudioData> Sounds() const
    {
        std::vector<AudioData> sounds;
        sounds.reserve(_sounds.size());
        for (const SoundData& sound : _sounds) {
            sounds.push_back({std::string(Name(sound.Key)), sound.ClipPath});
        }
        return sounds;
    }

private:
    std::vector<AudioData> _audio;
    std::vector<SoundData> _sounds;
    std::vector<AudioData> _music;
};

} // namespace Orv::Core
