#pragma once

#include "core/services/EngineAudioSource.h"
#include "core/services/IAudioAssets.h"
#include "core/services/IResourceManager.h"

#include <string>

namespace Engine::Audio {
class AudioEngine;
}

namespace Orv::Core {

// The audio service's loads served by the audio engine: clips by address and its mixer; the source
// templates are content (their settings loaded by address through the resource manager, cached there).
class EngineAudioAssets final : public IAudioAssets {
public:
    EngineAudioAssets(Engine::Audio::AudioEngine& engine, IResourceManager& resources)
        : _engine(engine), _resources(resources)
    {
    }

    Engine::Async::Task<AudioClipPtr> LoadClip(const std::string& address) override;
    Engine::Async::Task<std::shared_ptr<const IAudioSourceTemplate>> LoadSourceTemplate(
        const std::string& address) override;
    Engine::Async::Task<std::shared_ptr<IAudioMixer>> LoadMixer(const std::string& address) override;

private:
    Engine::Audio::AudioEngine& _engine;
    IResourceManager& _resources;
};

} // namespace Orv::Core
