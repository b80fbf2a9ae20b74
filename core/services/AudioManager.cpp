/*
 * Loads source templates, the mixer and clips when the object starts, then serves music, interface
 * sounds and positional effects. Start settles one completion source, and the play and switch
 * coroutines wait on it before they touch loaded state. Init waits on it too, then builds the two
 * pools from which the sound coroutines take their sources. After that wait, each of these
 * coroutines tests a weak reference to the manager, because the object can be destroyed while it
 * is suspended. A stop flag makes play and switch calls end without effect until Load clears it.
 */
#include "core/services/AudioManager.h"

#include "core/services/IAudioMixer.h"
#include "core/services/IAudioSource.h"
#include "core/services/SettingsManager.h"
#include "engine/async/Awaitables.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"

#include <cmath>
#include <stdexcept>

namespace Orv::Core {

using Engine::Async::Task;
using Engine::Scene::WeakRef;

AudioManager::AudioManager(Addresses addresses, AudioConfig config, IAudioAssets& assets)
    : _addresses(std::move(addresses)), _config(std::move(config)), _assets(&assets)
{
}

void AudioManager::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("MusicAudioSourcePath", _addresses.MusicAudioSource);
    visitor("EffectsAudioSourcePath", _addresses.EffectsAudioSource);
    visitor("UiAudioSourcePath", _addresses.UiAudioSource);
    visitor("MixerPath", _addresses.Mixer);
    visitor("Config", _config);
    visitor.Inject("Assets", _assets);
}

AudioManager::~AudioManager() = default;

void AudioManager::Start()
{
    try {
        // The pointer can be null only on the default-constructed path, where injection has to
        // fill it; the other constructor takes a reference.
        if (_assets == nullptr) {
            throw std::logic_error("[Audio]: the audio manager was given no asset loader");
        }
        // The lookup maps are built before any loading, so a duplicate key fails the start at once
        // and no asset is requested.
        _soundsConfig = ByKey(_config.Sounds(), "sounds");
        _audioConfig = ByKey(_config.Audio(), "audio");
        _musicConfig = ByKey(_config.Music(), "music");
    } catch (...) {
        // The manager starts once; should it start again, the first outcome stands.
        static_cast<void>(_initialisation.TrySetException(std::current_exception()));
        return;
    }
    // The callback captures the completion source and not the manager, so it touches no member if
    // the object is gone when the loading ends.
    LoadResourcesAsync().OnCompleted([initialisation = _initialisation](const Task<>& loading) mutable {
        if (loading.IsCompletedSuccessfully()) {
            static_cast<void>(initialisation.TrySetResult());
        } else {
            static_cast<void>(initialisation.TrySetException(loading.Exception()));
        }
    });
}

Task<> AudioManager::LoadResourcesAsync()
{
    _clipCache = std::make_unique<AudioClipCache>(*_assets);
    // All four tasks are created before the first await, so no load has to wait for another to
    // finish before it is requested. The awaits then fix which error is reported: if both the
    // templates and the music fail, the templates' exception is the one that reaches the callers.
    Task<> templates = LoadTemplates();
    Task<> audio = _clipCache->PreloadAudioCache(_config.Audio());
    Task<> sounds = _clipCache->PreloadSoundsCache(_config.Sounds());
    Task<> music = _clipCache->PreloadMusicCache(_config.Music());
    co_await templates;
    co_await audio;
    co_await sounds;
    co_await music;
}

Task<> AudioManager::LoadTemplates()
{
    WeakRef<AudioManager> self(this);
    auto musicLoad = _assets->LoadSourceTemplate(_addresses.MusicAudioSource);
    auto effectsLoad = _assets->LoadSourceTemplate(_addresses.EffectsAudioSource);
    auto uiLoad = _assets->LoadSourceTemplate(_addresses.UiAudioSource);
    auto mixerLoad = _assets->LoadMixer(_addresses.Mixer);
    auto musicTemplate = co_await musicLoad;
    auto effectsTemplate = co_await effectsLoad;
    auto uiTemplate = co_await uiLoad;
    auto mixer = co_await mixerLoad;
    // Members may be written only while the manager exists; if it was destroyed during the loads,
    // the results are dropped with the locals.
    if (!self) {
        co_return;
    }
    // One missing item fails the whole load before any member is assigned, so the manager never
    // holds only some of the four.
    if (!musicTemplate || !effectsTemplate || !uiTemplate || !mixer) {
        throw std::runtime_error("[Audio]: an audio source template or the mixer could not be loaded");
    }
    _effectsSourceTemplate = std::move(effectsTemplate);
    _uiAudioSourceTemplate = std::move(uiTemplate);
    _mixer = std::move(mixer);
    // The music template is used once, for the single music source, and is not kept. The other two
    // templates stay in members because the pools instantiate from them later.
    _musicSource = &CreateItem(*musicTemplate);
}

Task<> AudioManager::Init()
{
    return InitAsync();
}

// Waits for the start's loading, builds the pools on the first call and then lets the settings
// service set up audio. A repeated call keeps the pools but runs the settings step again. A failed
// start is rethrown here to whoever awaits Init.
Task<> AudioManager::InitAsync()
{
    WeakRef<AudioManager> self(this);
    co_await InitialisationTask();
    if (!self) {
        co_return;
    }
    // The pools must not be replaced once made: each running ReleaseAfterPlay holds a raw pointer
    // to one of them.
    if (!_effectsPool) {
        const auto onReturned = [](IAudioSource& source) {
            if (!source.IsDestroyPending()) {
                source.Pause();
            }
        };
        const auto onDestroy = [](IAudioSource& source) { Engine::Scene::GameObject::Destroy(&source.GetGameObject()); };
        // The hooks are given in the order create, take, return, destroy; the null take hook is
        // skipped by the pool. Capturing this is sound because the manager owns the pools, and so
        // the hooks.
        _effectsPool = std::make_unique<AudioSourcePool>(AudioSourcePool::Hooks{
            [this]() -> IAudioSource& { return CreateItem(*_effectsSourceTemplate); }, nullptr, onReturned, onDestroy});
        _uiPool = std::make_unique<AudioSourcePool>(AudioSourcePool::Hooks{
            [this]() -> IAudioSource& { return CreateItem(*_uiAudioSourceTemplate); }, nullptr, onReturned, onDestroy});
    }
    if (_settingsManager != nullptr) {
        _settingsManager->InitAudioSettings();
    }
}

void AudioManager::SetMusicOn(bool on)
{
    Engine::Async::FireAndForget(SetMusicOnAsync(on));
}

void AudioManager::SetSoundOn(bool on)
{
    Engine::Async::FireAndForget(SetSoundOnAsync(on));
}

void AudioManager::PlayMusic(const std::string& clipKey)
{
    Engine::Async::FireAndForget(PlayMusicAsync(clipKey));
}

void AudioManager::PlayUISound(SoundType type)
{
    // The key comes from the same Name function that AudioConfig::Sounds uses for its entries, so
    // the Click type finds the entry keyed "Click".
    Engine::Async::FireAndForget(PlayUISoundAsync(std::string(Orv::Core::Name(type))));
}

void AudioManager::PlayAudio(const std::string& clipKey, const glm::vec3& position)
{
    Engine::Async::FireAndForget(PlayAudioAsync(clipKey, position));
}

void AudioManager::Load(const std::string& musicKey)
{
    // The flag has to be cleared first, because PlayMusicAsync gives up when it finds the manager
    // stopped.
    _isStopped = false;
    PlayMusic(musicKey);
}

void AudioManager::Stop()
{
    // Calls still waiting for the loading see this flag when they resume and end without playing.
    // StopMusic alone leaves the flag as it is, so a later PlayMusic still works.
    _isStopped = true;
    StopMusic();
}

void AudioManager::StopMusic()
{
    // There is no music source until the templates have loaded, so an early stop does nothing
    // here.
    if (_musicSource != nullptr) {
        _musicSource->Stop();
    }
}

Task<> AudioManager::SetMusicOnAsync(bool on)
{
    WeakRef<AudioManager> self(this);
    // Behind the start callbacks of this frame, so that a call made before the start still waits.
    co_await Engine::Async::NextFrame();
    if (!self) {
        co_return;
    }
    co_await InitialisationTask();
    if (!self || _isStopped) {
        co_return;
    }
    if (on) {
        _mixer->ClearFloat(VolumeMusic);
    } else {
        _mixer->SetFloat(VolumeMusic, MutedDecibels);
    }
    // Music is switched in two places, the mixer parameter and the source's own mute, and both
    // must change together.
    _musicSource->SetMute(!on);
}

Task<> AudioManager::SetSoundOnAsync(bool on)
{
    WeakRef<AudioManager> self(this);
    co_await Engine::Async::NextFrame();
    if (!self) {
        co_return;
    }
    co_await InitialisationTask();
    if (!self || _isStopped) {
        co_return;
    }
    // The flag starts false, so effects and interface sounds are skipped until a call with true
    // gets this far. It stops new sounds from starting, while the mixer value below acts on the
    // volume of those already playing.
    _soundOn = on;
    if (on) {
        _mixer->ClearFloat(VolumeSound);
    } else {
        _mixer->SetFloat(VolumeSound, MutedDecibels);
    }
}

// Takes the key by value, since the caller's string may be gone when the coroutine resumes. A key
// without a configuration entry is ignored silently, whereas a configured key whose clip is
// missing is logged as an error.
Task<> AudioManager::PlayMusicAsync(std::string clipKey)
{
    WeakRef<AudioManager> self(this);
    co_await InitialisationTask();
    if (!self || _isStopped) {
        co_return;
    }
    const auto entry = _musicConfig.find(clipKey);
    if (entry == _musicConfig.end()) {
        co_return;
    }
    AudioClipPtr clip = co_await _clipCache->GetMusicClip(entry->second);
    // Fetching the clip is a second suspension, so the manager has to be checked again before its
    // source is used.
    if (!self) {
        co_return;
    }
    if (!clip) {
        Engine::Core::Log::Error("No clip for music key: {}", clipKey);
        co_return;
    }
    if (_musicSource->Clip()) {
        _musicSource->Stop();
    }
    _musicSource->SetClip(std::move(clip));
    _musicSource->Play();
    _musicSource->SetLoop(true);
}

Task<> AudioManager::PlayUISoundAsync(std::string soundName)
{
    WeakRef<AudioManager> self(this);
    co_await InitialisationTask();
    if (!self || _isStopped || !_soundOn) {
        co_return;
    }
    const auto entry = _soundsConfig.find(soundName);
    if (entry == _soundsConfig.end()) {
        co_return;
    }
    AudioClipPtr clip = co_await _clipCache->GetSoundClip(entry->second);
    if (!self) {
        co_return;
    }
    if (!clip) {
        Engine::Core::Log::Error("No clip for sound type: {}", soundName);
        co_return;
    }
    // Each sound gets a pooled source of its own, so sounds can overlap without cutting one
    // another off.
    IAudioSource& source = _uiPool->Get();
    source.PlayOneShot(clip);
    // The clip's length decides when the source goes back to the pool; nothing asks the source
    // whether it is still playing.
    Engine::Async::FireAndForget(ReleaseAfterPlay(clip->Length(), &source, self, _uiPool.get()));
}

Task<> AudioManager::PlayAudioAsync(std::string clipKey, glm::vec3 position)
{
    WeakRef<AudioManager> self(this);
    co_await InitialisationTask();
    if (!self || _isStopped || !_soundOn) {
        co_return;
    }
    const auto entry = _audioConfig.find(clipKey);
    if (entry == _audioConfig.end()) {
        co_return;
    }
    AudioClipPtr clip = co_await _clipCache->GetAudioClip(entry->second);
    if (!self) {
        co_return;
    }
    if (!clip) {
        Engine::Core::Log::Error("No clip for audio key: {}", clipKey);
        co_return;
    }
    IAudioSource& source = _effectsPool->Get();
    // The position is set before playback begins, because a reused source still stands where its
    // last effect was played.
    source.SetPosition(position);
    source.SetClip(clip);
    source.Play();
    Engine::Async::FireAndForget(ReleaseAfterPlay(clip->Length(), &source, self, _effectsPool.get()));
}

// Waits for the clip's length and then returns the source to its pool. The wait is rounded to
// whole milliseconds: 1.2346 seconds becomes 1234.6, then 1235, and so 1.235 seconds. The function
// is static and holds only weak references, so a pending wait does not keep the manager or the
// source alive.
Task<> AudioManager::ReleaseAfterPlay(double seconds, WeakRef<IAudioSource> source, WeakRef<AudioManager> owner,
                                      AudioSourcePool* pool)
{
    // Real time, to the millisecond.
    co_await Engine::Async::Delay(std::round(seconds * 1000.0) / 1000.0);
    IAudioSource* played = source.Get();
    // The owner is tested before the pool is used, because the raw pool pointer is valid only
    // while the manager that owns it exists.
    if (owner && played != nullptr) {
        pool->Release(*played);
    }
}

IAudioSource& AudioManager::CreateItem(const IAudioSourceTemplate& sourceTemplate)
{
    return sourceTemplate.Instantiate(GetTransform());
}

// Indexes a list by key and rejects duplicates: emplace leaves the first entry in place and
// reports false for the second, which becomes an exception naming the key and the list.
AudioManager::ConfigMap AudioManager::ByKey(const std::vector<AudioData>& list, std::string_view listName)
{
    ConfigMap byKey;
    for (const AudioData& data : list) {
        if (!byKey.emplace(data.Key, data).second) {
            throw std::invalid_argument(
                fmt::format("[Audio]: the key '{}' appears twice in the {} configuration", data.Key, listName));
        }
    }
    return byKey;
}

} // namespace Orv::Core
