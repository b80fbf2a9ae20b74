#pragma once

#include "core/services/AudioData.h"

#include <vector>

namespace Orv::Core {

// Which key plays which clip: positional effects, interface sounds (keyed by the sound type's name)
// and music tracks.
class AudioConfig {
public:
    AudioConfig() = default;
    AudioConfig(std::vector<AudioData> audio, std::vector<AudioData> sounds, std::vector<AudioData> music)
        : _audio(std::move(audio)), _sounds(std::move(sounds)), _music(std::move(music))
    {
    }

    const std::vector<AudioData>& Audio() const { return _audio; }
    const std::vector<AudioData>& Music() const { return _music; }
    // A new list on every read.
    std::vector<AudioData> Sounds() const { return _sounds; }

private:
    std::vector<AudioData> _audio;
    std::vector<AudioData> _sounds;
    std::vector<AudioData> _music;
};

} // namespace Orv::Core
