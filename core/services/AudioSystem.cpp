/*
 * Drains four kinds of request entities from the world and passes each to the audio manager. The
 * constructor loads the main music, Init looks up the filters, and Run needs those filters, so
 * Init has to come first. The manager is held weakly and looked up on each run, and Destroy stops
 * it if it still exists.
 */
#include "core/services/AudioSystem.h"

#include "core/services/AudioManager.h"
#include "core/services/PlayAudioRequest.h"
#include "core/services/PlayMusicRequest.h"
#include "core/services/PlayUiSoundRequest.h"
#include "core/services/StopMusicRequest.h"

namespace Orv::Core {

using Engine::Ecs::Include;

AudioSystem::AudioSystem(AudioManager& audioManager, const std::string& mainMusic) : _audioManager(&audioManager)
{
    audioManager.Load(mainMusic);
}

void AudioSystem::Init(Engine::Ecs::SystemGroup& systems)
{
    _world = systems.GetWorld();
    _soundRequest = &_world->GetFilter<Include<PlayUiSoundRequest>>();
    _audioRequest = &_world->GetFilter<Include<PlayAudioRequest>>();
    _musicRequest = &_world->GetFilter<Include<PlayMusicRequest>>();
    _stopRequest = &_world->GetFilter<Include<StopMusicRequest>>();
}

void AudioSystem::Run(Engine::Ecs::SystemGroup&)
{
    AudioManager* audio = _audioManager.Get();
    if (audio == nullptr) {
        return;
    }
    for (const std::int32_t entity : *_soundRequest) {
        audio->PlayUISound(_world->GetStore<PlayUiSoundRequest>().Get(entity).Type);
        // Deleting the entity consumes the request, so it is not played again on the next run.
        _world->DeleteEntity(entity);
    }
    for (const std::int32_t entity : *_audioRequest) {
        // The request is a reference into the store, so its fields are passed on before the entity
        // is deleted.
        const PlayAudioRequest& request = _world->GetStore<PlayAudioRequest>().Get(entity);
        audio->PlayAudio(request.ClipKey, request.Position);
        _world->DeleteEntity(entity);
    }
    for (const std::int32_t entity : *_musicRequest) {
        audio->PlayMusic(_world->GetStore<PlayMusicRequest>().Get(entity).Key);
        _world->DeleteEntity(entity);
    }
    for (const std::int32_t entity : *_stopRequest) {
        audio->StopMusic();
        _world->DeleteEntity(entity);
    }
}

void AudioSystem::Destroy(Engine::Ecs::SystemGroup&)
{
    // At the end of a run the application's audio manager may be gone before the scene's world.
    if (AudioManager* audio = _audioManager.Get()) {
        audio->Stop();
    }
}

} // namespace Orv::Core
