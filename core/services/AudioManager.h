#pragma once

#include "core/services/AudioClipCache.h"
#include "core/services/AudioConfig.h"
#include "core/services/AudioSourcePool.h"
#include "core/services/IAudioAssets.h"
#include "core/services/SoundType.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Orv::Core {

class IAudioMixer;
class IAudioSource;
class SettingsManager;

// Plays the music track, positional effects and interface sounds, and applies the music and sound
// switches through the mixer. Lives on its own object for the whole run; its sources are children of it.
// Play and switch calls are fire and forget: they wait for the loading started at the object's start,
// and their failures reach the log.
class AudioManager final : public Engine::Scene::Component {
public:
    static constexpr std::string_view VolumeMusic = "MusicVolume";
    static constexpr std::string_view VolumeSound = "SoundVolume";
    static constexpr float MutedDecibels = -80.0f;

    struct Addresses {
        std::string MusicAudioSource;
        std::string EffectsAudioSource;
        std::string UiAudioSource;
        std::string Mixer;
    };

    // Made from its template: the addresses and the configuration are template fields and the asset
    // loader is injected.
    AudioManager() = default;
    AudioManager(Addresses addresses, AudioConfig config, IAudioAssets& assets);
    ~AudioManager() override;

    // The settings service reaches the manager after it was created.
    void SetSettingsManager(SettingsManager* settings) { _settingsManager = settings; }

    Engine::Async::Task<> Init();

    // Template fields: "MusicAudioSourcePath", "EffectsAudioSourcePath", "UiAudioSourcePath", "MixerPath",
    // "Config"; injected: "Assets".
    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    void SetMusicOn(bool on);
    void SetSoundOn(bool on);
    void PlayMusic(const std::string& clipKey);
    void PlayUISound(SoundType type);
    void PlayAudio(const std::string& clipKey, const glm::vec3& position);
    void Load(const std::string& musicKey);
    void Stop();
    void StopMusic();

    IAudioSource* MusicSource() const { return _musicSource; }
    bool SoundOn() const { return _soundOn; }
    bool IsStopped() const { return _isStopped; }
    std::size_t IdleEffectSources() const { return _effectsPool ? _effectsPool->CountInactive() : 0; }
    std::size_t IdleUiSources() const { return _uiPool ? _uiPool->CountInactive() : 0; }

protected:
    void Start() override;

private:
    using ConfigMap = std::map<std::string, AudioData, std::less<>>;

    Addresses _addresses;
    AudioConfig _config;
    IAudioAssets* _assets = nullptr;
    SettingsManager* _settingsManager = nullptr;
    IAudioSource* _musicSource = nullptr;
    std::shared_ptr<const IAudioSourceTemplate> _effectsSourceTemplate;
    std::shared_ptr<const IAudioSourceTemplate> _uiAudioSourceTemplate;
    std::shared_ptr<IAudioMixer> _mixer;
    std::unique_ptr<AudioClipCache> _clipCache;
    std::unique_ptr<AudioSourcePool> _effectsPool;
    std::unique_ptr<AudioSourcePool> _uiPool;
    ConfigMap _audioConfig;
    ConfigMap _soundsConfig;
    ConfigMap _musicConfig;
    bool _soundOn = false;
    // Completed by the loading that the object's start begins; awaited by every later call.
    Engine::Async::TaskCompletionSource<> _initialisation;
    bool _isStopped = false;

    Engine::Async::Task<> InitialisationTask() const { return _initialisation.Task(); }
    Engine::Async::Task<> LoadResourcesAsync();
    Engine::Async::Task<> LoadTemplates();
    Engine::Async::Task<> InitAsync();
    Engine::Async::Task<> SetMusicOnAsync(bool on);
    Engine::Async::Task<> SetSoundOnAsync(bool on);
    Engine::Async::Task<> PlayMusicAsync(std::string clipKey);
    Engine::Async::Task<> PlayUISoundAsync(std::string soundName);
    Engine::Async::Task<> PlayAudioAsync(std::string clipKey, glm::vec3 position);
    static Engine::Async::Task<> ReleaseAfterPlay(double seconds, Engine::Scene::WeakRef<IAudioSource> source,
                                                  Engine::Scene::WeakRef<AudioManager> owner, AudioSourcePool* pool);

    IAudioSource& CreateItem(const IAudioSourceTemplate& sourceTemplate);
    static ConfigMap ByKey(const std::vector<AudioData>& list, std::string_view listName);
};

} // namespace Orv::Core
