#include "core/services/AudioSystem.h"

#include "core/services/AudioManager.h"
#include "core/services/PlayAudioRequest.h"
#include "core/services/PlayMusicRequest.h"
#include "core/services/PlayUiSoundRequest.h"
#include "core/services/StopMusicRequest.h"

namespace Orv::Core {

using Engine::Ecs::Include;

AudioSystem::AudioSystem(AudioManager& audioManager, const std::string& mainMusic) : _audioManager(audioManager)
{
    _audioManager.Load(mainMusic);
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
    for (const std::int32_t entity : *_soundRequest) {
        _audioManager.PlayUISound(_world->GetStore<PlayUiSoundRequest>().Get(entity).Type);
        _world->DeleteEntity(entity);
    }
    for (const std::int32_t entity : *_audioRequest) {
        const PlayAudioRequest& request = _world->GetStore<PlayAudioRequest>().Get(entity);
        _audioManager.PlayAudio(request.ClipKey, request.Position);
        _world->DeleteEntity(entity);
    }
    for (const std::int32_t entity : *_musicRequest) {
        _audioManager.PlayMusic(_world->GetStore<PlayMusicRequest>().Get(entity).Key);
        _world->DeleteEntity(entity);
    }
    for (const std::int32_t entity : *_stopRequest) {
        _audioManager.StopMusic();
        _world->DeleteEntity(entity);
    }
}

void AudioSystem::Destroy(Engine::Ecs::SystemGroup&)
{
    _audioManager.Stop();
}

} // namespace Orv::Core
