/*
 * Serves clips, source templates and the mixer by address. Each load awaits the resource manager
 * and turns an empty result into an exception, which ends the task with the error. RegisterLoaders
 * supplies the factories for clips and the mixer, so it has to run before those are requested. The
 * loaders, templates and mixer hold the engine by reference, so it must outlive them.
 */
#include "core/services/EngineAudioAssets.h"

#include "core/services/IAudioMixer.h"
#include "engine/assets/AssetManager.h"
#include "engine/assets/AssetTypes.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/GameObject.h"

#include <stdexcept>
#include <typeindex>

namespace Orv::Core {

using Engine::Async::Task;

namespace {

class EngineSourceTemplate final : public IAudioSourceTemplate {
public:
    EngineSourceTemplate(Engine::Audio::AudioEngine& engine, std::string name, AudioSourceSettings settings)
        : _engine(engine), _name(std::move(name)), _settings(std::move(settings))
    {
    }

    IAudioSource& Instantiate(Engine::Scene::Transform& parent) const override
    {
        // The new object holds the component, so the returned reference is good only as long as
        // that object keeps it.
        auto& object = Engine::Scene::GameObject::Create(_name, &parent);
        return object.AddComponent<EngineAudioSource>(_engine, _settings);
    }

private:
    Engine::Audio::AudioEngine& _engine;
    std::string _name;
    AudioSourceSettings _settings;
};

class EngineMixer final : public IAudioMixer {
public:
    explicit EngineMixer(Engine::Audio::AudioEngine& engine) : _engine(engine) {}
    bool SetFloat(std::string_view parameter, float decibels) override
    {
        return _engine.Mixer().SetFloat(parameter, decibels);
    }
    bool ClearFloat(std::string_view parameter) override { return _engine.Mixer().ClearFloat(parameter); }

private:
    Engine::Audio::AudioEngine& _engine;
};

} // namespace

void EngineAudioAssets::RegisterLoaders(EngineAssetPlatform& assets, Engine::Audio::AudioEngine& engine)
{
    assets.RegisterOwnedType<const AudioClip>(
        [&engine](const std::string& address) { return engine.LoadClip(address); });
    assets.RegisterOwnedType<IAudioMixer>([&engine](const std::string& address) -> std::shared_ptr<IAudioMixer> {
        // The engine was built with the game's one mixer; the address must still name its file.
        auto document = Engine::Assets::AssetManager::LoadAsync<Engine::Assets::JsonAsset>(address);
        // This blocks until the read ends, because the factory has to answer synchronously. Only
        // the document's presence matters; its content is not used.
        const bool found = document.WaitForCompletion() != nullptr;
        // The message is copied out before Release gives the handle up.
        const std::string error = document.Error();
        document.Release();
        if (!found) {
            throw std::runtime_error(error);
        }
        return std::make_shared<EngineMixer>(engine);
    });
}

Task<AudioClipPtr> EngineAudioAssets::LoadClip(const std::string& address)
{
    auto clip = co_await _resources.LoadResourceAsync<AudioClip>(address);
    if (!clip) {
        throw std::runtime_error("[Audio]: no audio clip at " + address);
    }
    co_return clip;
}

Task<std::shared_ptr<const IAudioSourceTemplate>> EngineAudioAssets::LoadSourceTemplate(const std::string& address)
{
    auto settings = co_await _resources.LoadResourceAsync<AudioSourceSettings>(address);
    if (!settings) {
        throw std::runtime_error("[Audio]: no audio source template at " + address);
    }
    // "Audio/MusicSource" gives "MusicSource". Without a slash find_last_of returns npos, and npos
    // + 1 wraps to 0, so the whole address is kept.
    const auto name = address.substr(address.find_last_of('/') + 1);
    // The settings are copied into the template, which therefore does not depend on the loaded
    // record staying alive.
    co_return std::make_shared<EngineSourceTemplate>(_engine, name, *settings);
}

Task<std::shared_ptr<IAudioMixer>> EngineAudioAssets::LoadMixer(const std::string& address)
{
    auto mixer = co_await _resources.LoadResourceAsync<IAudioMixer>(address);
    if (!mixer) {
        throw std::runtime_error("[Audio]: no audio mixer at " + address);
    }
    co_return mixer;
}

} // namespace Orv::Core
