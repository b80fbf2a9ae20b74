#pragma once

#include "core/services/EngineAssetPlatform.h"
#include "core/services/EngineAudioSource.h"
#include "core/services/IAudioAssets.h"
#include "core/services/IResourceManager.h"

#include <string>

namespace Engine::Audio {
class AudioEngine;
}

namespace Orv::Core {

// The audio service's loads, all by address through the resource manager like every other asset: clips
// (their samples kept by the audio engine), the mixer (the engine's one, named by its file) and the source
// templates (settings that are content). RegisterLoaders teaches the asset platform the first two, which the
// audio engine owns.
class EngineAudioAssets final : public IAudioAssets {
public:
    static void RegisterLoaders(EngineAssetPlatform& assets, Engine::Audio::AudioEngine& engine);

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
