#include "core/services/EngineAudioAssets.h"

#include "core/services/IAudioMixer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/GameObject.h"

#include <stdexcept>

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

Task<AudioClipPtr> EngineAudioAssets::LoadClip(const std::string& address)
{
    try {
        return Task<AudioClipPtr>::FromResult(_engine.LoadClip(address));
    } catch (...) {
        return Task<AudioClipPtr>::FromException(std::current_exception());
    }
}

Task<std::shared_ptr<const IAudioSourceTemplate>> EngineAudioAssets::LoadSourceTemplate(const std::string& address)
{
    auto settings = co_await _resources.LoadResourceAsync<AudioSourceSettings>(address);
    if (!settings) {
        throw std::runtime_error("[Audio]: no audio source template at " + address);
    }
    const auto name = address.substr(address.find_last_of('/') + 1);
    co_return std::make_shared<EngineSourceTemplate>(_engine, name, *settings);
}

Task<std::shared_ptr<IAudioMixer>> EngineAudioAssets::LoadMixer(const std::string&)
{
    // The engine holds the game's one mixer asset.
    return Task<std::shared_ptr<IAudioMixer>>::FromResult(std::make_shared<EngineMixer>(_engine));
}

} // namespace Orv::Core
