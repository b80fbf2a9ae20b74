#pragma once

#include "core/services/EngineAudioSource.h"
#include "core/services/IAudioAssets.h"

#include <map>
#include <string>

namespace Engine::Audio {
class AudioEngine;
}

namespace Orv::Core {

// The audio service's loads served by the audio engine: clips by address, its mixer, and the source
// templates registered under their addresses.
class EngineAudioAssets final : public IAudioAssets {
public:
    explicit EngineAudioAssets(Engine::Audio::AudioEngine& engine) : _engine(engine) {}

    void RegisterSourceTemplate(const std::string& address, AudioSourceSettings settings);

    Engine::Async::Task<AudioClipPtr> LoadClip(const std::string& address) override;
    Engine::Async::Task<std::shared_ptr<const IAudioSourceTemplate>> LoadSourceTemplate(
        const std::string& address) override;
    Engine::Async::Task<std::shared_ptr<IAudioMixer>> LoadMixer(const std::string& address) override;

private:
    Engine::Audio::AudioEngine& _engine;
    std::map<std::string, AudioSourceSettings, std::less<>> _templates;
};

} // namespace Orv::Core
