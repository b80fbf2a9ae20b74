/*
 * Turns a JSON list of groups into volumes the game can override while it runs, and answers with
 * the linear gain a source multiplies in. FromFile reads the text, FromJson validates it, and the
 * constructor copies each group into a state that also holds its override. SetFloat and ClearFloat
 * change only that state, so Groups() keeps reporting the asset's values. Gains are looked up by
 * group name, overrides by exposed parameter.
 */
#include "engine/audio/AudioMixer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Engine::Audio {

float DecibelsToGain(float decibels)
{
    // The negated comparison also catches NaN, which gives 0.
    if (!(decibels > SilenceDecibels)) {
        return 0.0f;
    }
    // Twenty decibels are a factor of ten: -20 gives 0.1, 0 gives 1, and levels above 20 are held
    // at a gain of 10.
    return std::pow(10.0f, std::min(decibels, MaximumDecibels) / 20.0f);
}

AudioMixer::AudioMixer(std::vector<AudioMixerGroup> groups) : _groups(std::move(groups))
{
    for (const auto& group : _groups) {
        _states.push_back(State{group, false, 0.0f});
    }
}

AudioMixer AudioMixer::FromJson(std::string_view text, const std::string& origin)
{
    const auto fail = [&](const std::string& why) {
        return std::runtime_error(fmt::format("[Audio mixer]: {}: {}", origin, why));
    };
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw fail(error.what());
    }
    // The key is read only once it is known to exist, because operator[] on a mutable json object
    // inserts a null for a missing one.
    if (!document.is_object() || !document.contains("Groups") || !document["Groups"].is_array()) {
        throw fail("expected an object with a \"Groups\" array");
    }
    std::vector<AudioMixerGroup> groups;
    for (std::size_t i = 0; i < document["Groups"].size(); ++i) {
        const auto& entry = document["Groups"][i];
        const std::string where = fmt::format("Groups[{}]", i);
        if (!entry.is_object() || !entry.contains("Name") || !entry["Name"].is_string()) {
            throw fail(where + ": a group needs a \"Name\"");
        }
        AudioMixerGroup group;
        group.Name = entry["Name"].get<std::string>();
        if (entry.contains("Volume")) {
            if (!entry["Volume"].is_number()) {
                throw fail(where + ".Volume: expected decibels");
            }
            group.VolumeDecibels = entry["Volume"].get<float>();
        }
        if (entry.contains("Exposed")) {
            if (!entry["Exposed"].is_string()) {
                throw fail(where + ".Exposed: expected a parameter name");
            }
            group.ExposedParameter = entry["Exposed"].get<std::string>();
        }
        // Unlike Volume and Exposed, a value of the wrong type does not throw here: it reads as
        // false.
        if (entry.contains("Streamed")) {
            group.Streamed = entry["Streamed"].is_boolean() && entry["Streamed"].get<bool>();
        }
        // Names and parameters must be unique because Find and FindExposed return the first match,
        // which would hide a later one. Empty parameters are exempt, since several groups may stay
        // unexposed.
        const bool duplicate = std::any_of(groups.begin(), groups.end(), [&](const AudioMixerGroup& other) {
            return other.Name == group.Name ||
                   (!group.ExposedParameter.empty() && other.ExposedParameter == group.ExposedParameter);
        });
        if (duplicate) {
            throw fail(where + ": duplicate group or parameter '" + group.Name + "'");
        }
        groups.push_back(std::move(group));
    }
    return AudioMixer(std::move(groups));
}

AudioMixer AudioMixer::FromFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error(fmt::format("[Audio mixer]: {}: file not found", path));
    }
    std::ostringstream text;
    text << file.rdbuf();
    return FromJson(text.str(), path);
}

const AudioMixer::State* AudioMixer::Find(std::string_view group) const
{
    for (const auto& state : _states) {
        if (state.Group.Name == group) {
            return &state;
        }
    }
    return nullptr;
}

const AudioMixer::State* AudioMixer::FindExposed(std::string_view parameter) const
{
    // Unexposed groups store an empty parameter, so an empty search would match the first of them.
    if (parameter.empty()) {
        return nullptr;
    }
    for (const auto& state : _states) {
        if (state.Group.ExposedParameter == parameter) {
            return &state;
        }
    }
    return nullptr;
}

AudioMixer::State* AudioMixer::FindExposed(std::string_view parameter)
{
    return const_cast<State*>(std::as_const(*this).FindExposed(parameter));
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels)
{
    State* state = FindExposed(parameter);
    // NaN is refused here because std::clamp would let it through.
    if (state == nullptr || std::isnan(decibels)) {
        return false;
    }
    state->Overridden = true;
    // A request for 30 is stored as 20, and GetFloat then reports 20.
    state->OverrideDecibels = std::clamp(decibels, SilenceDecibels, MaximumDecibels);
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter)
{
    State* state = FindExposed(parameter);
    if (state == nullptr) {
        return false;
    }
    state->Overridden = false;
    return true;
}

// Leaves `decibels` untouched when it returns false.
bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const
{
    const State* state = FindExposed(parameter);
    if (state == nullptr) {
        return false;
    }
    decibels = state->Overridden ? state->OverrideDecibels : state->Group.VolumeDecibels;
    return true;
}

bool AudioMixer::IsStreamed(std::string_view group) const
{
    const State* state = Find(group);
    return state != nullptr && state->Group.Streamed;
}

float AudioMixer::GroupGain(std::string_view group) const
{
    const State* state = Find(group);
    if (state == nullptr) {
        return 1.0f;
    }
    // With an asset volume of -20 the gain is 0.1; SetFloat to 0 makes it 1, and ClearFloat brings
    // back 0.1.
    return DecibelsToGain(state->Overridden ? state->OverrideDecibels : state->Group.VolumeDecibels);
}

} // namespace Engine::Audio
