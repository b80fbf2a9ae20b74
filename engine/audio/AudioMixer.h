#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine::Audio {

// Silence, in decibels: a parameter at or below it gives a gain of exactly zero.
inline constexpr float SilenceDecibels = -80.0f;
inline constexpr float MaximumDecibels = 20.0f;

// Linear gain of a level in decibels; -80 dB and below is exactly 0.
float DecibelsToGain(float decibels);

struct AudioMixerGroup {
    std::string Name;
    // The asset's own volume of the group.
    float VolumeDecibels = 0.0f;
    // Name under which the group's volume is exposed ("MusicVolume"); empty when not exposed.
    std::string ExposedParameter;
    // Music-like groups stream one long clip at a time instead of holding decoded samples.
    bool Streamed = false;
};

// The mixer asset: named groups with volumes, some of them exposed as parameters that the game sets in
// decibels and clears back to the asset's value.
class AudioMixer {
public:
    AudioMixer() = default;
    explicit AudioMixer(std::vector<AudioMixerGroup> groups);

    // Parses the JSON mixer asset: {"Groups": [{"Name", "Volume", "Exposed", "Streamed"}]}. Throws
    // std::runtime_error naming `origin` when malformed.
    static AudioMixer FromJson(std::string_view text, const std::string& origin);
    static AudioMixer FromFile(const std::string& path);

    // False when no group exposes `parameter`.
    bool SetFloat(std::string_view parameter, float decibels);
    bool ClearFloat(std::string_view parameter);
    [[nodiscard]] bool GetFloat(std::string_view parameter, float& decibels) const;

    [[nodiscard]] bool HasGroup(std::string_view group) const { return Find(group) != nullptr; }
    [[nodiscard]] bool IsStreamed(std::string_view group) const;
    // Linear gain of a group now; an unknown or empty group plays at unity.
    float GroupGain(std::string_view group) const;
    const std::vector<AudioMixerGroup>& Groups() const { return _groups; }

private:
    struct State {
        AudioMixerGroup Group;
        bool Overridden = false;
        float OverrideDecibels = 0.0f;
    };

    std::vector<State> _states;
    std::vector<AudioMixerGroup> _groups;

    [[nodiscard]] const State* Find(std::string_view group) const;
    [[nodiscard]] State* FindExposed(std::string_view parameter);
    [[nodiscard]] const State* FindExposed(std::string_view parameter) const;
};

} // namespace Engine::Audio
