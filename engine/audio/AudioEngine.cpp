/*
 * Ties one audio device, a mixer and a set of sources together, with a single engine at a time
 * held in _current. Clips are looked up by address under the content root, given to the device
 * once and then served from a cache. Update advances the device first and refreshes the sources
 * after it.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/AudioSource.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <filesystem>
#include <stdexcept>

namespace Engine::Audio {

AudioEngine::AudioEngine(std::unique_ptr<IAudioDevice> device, AudioMixer mixer, std::string contentRoot)
    : _device(std::move(device)), _mixer(std::move(mixer)), _contentRoot(std::move(contentRoot))
{
    if (!_device) {
        throw std::invalid_argument("[Audio]: an audio device is required");
    }
    // Throwing here skips the destructor, so _current still points at the engine that is already
    // running.
    if (_current != nullptr) {
        throw std::logic_error("[Audio]: only one audio engine may run at a time");
    }
    _current = this;
}

AudioEngine::~AudioEngine()
{
    // Sources outliving the engine would reach a dead device; stop their voices now.
    for (AudioSource* source : _sources) {
        source->Stop();
        source->_engine = nullptr;
    }
    _current = nullptr;
}

std::shared_ptr<const AudioClip> AudioEngine::LoadClip(const std::string& address)
{
    if (const auto it = _clips.find(address); it != _clips.end()) {
        return it->second;
    }
    // Two dots anywhere refuse the address, even inside a name such as "a..b".
    if (address.empty() || address.find("..") != std::string::npos) {
        throw std::runtime_error(fmt::format("[Audio]: bad clip address '{}'", address));
    }
    const std::filesystem::path base = std::filesystem::path(_contentRoot) / address;
    for (const char* extension : {".wav", ".ogg"}) {
        std::filesystem::path path = base;
        // Appends to the name without replacing anything after a dot: "theme.v2" becomes
        // "theme.v2.wav". When both files exist, the .wav wins because it is tried first.
        path += extension;
        if (std::filesystem::is_regular_file(path)) {
            auto clip = std::make_shared<AudioClip>(AudioClip::FromFile(address, path.string()));
            // The clip is cached only after the device has taken it, so a load that throws is
            // tried afresh on the next request.
            clip->SetDeviceHandle(_device->LoadClip(*clip));
            _clips.emplace(address, clip);
            return clip;
        }
    }
    throw std::runtime_error(fmt::format("[Audio]: no clip at address '{}' (looked for {}.wav and .ogg)", address,
                                         base.string()));
}

void AudioEngine::SetListener(const glm::vec3& position, const glm::vec3& right)
{
    _listenerPosition = position;
    const float length = glm::length(right);
    // A near-zero vector has no usable direction, so +X stands in for it; (0, 0, 2) becomes (0, 0,
    // 1).
    _listenerRight = length > 1e-6f ? right / length : glm::vec3(1.0f, 0.0f, 0.0f);
}

void AudioEngine::Update(double seconds)
{
    _device->Advance(seconds);
    for (AudioSource* source : _sources) {
        source->Refresh();
    }
}

} // namespace Engine::Audio
