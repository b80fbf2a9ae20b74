/*
 * Keeps the device voices of one emitter in step with its public fields. Play and PlayOneShot
 * compute gain and pan from the source, its mixer group and the listener, start a voice and
 * remember its id. Refresh later recomputes both for the voices still alive and forgets the
 * finished ones, so volume, mute and position changes reach a running voice through it, while Loop
 * is read only when Play starts the clip. Without an engine the operations do nothing and the gain
 * is 0.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioEngine.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Engine::Audio {

AudioSource::AudioSource(AudioEngine& engine) : _engine(&engine)
{
    _oneShots.reserve(4);
    // The engine holds a raw pointer, so the destructor has to take it out again.
    _engine->_sources.push_back(this);
}

AudioSource::~AudioSource()
{
    Stop();
    if (_engine != nullptr) {
        std::erase(_engine->_sources, this);
    }
}

float AudioSource::CurrentGain(float volumeScale) const
{
    if (Mute || _engine == nullptr) {
        return 0.0f;
    }
    float attenuation = 1.0f;
    const float blend = std::clamp(SpatialBlend, 0.0f, 1.0f);
    if (blend > 0.0f) {
        // Inverse-distance roll-off between the two distances, silent beyond the far one.
        const float distance = glm::length(Position - _engine->ListenerPosition());
        // The floor keeps a MinDistance of 0 from making the quotient below 0 at every distance.
        const float nearDistance = std::max(MinDistance, 0.001f);
        float positional = 1.0f;
        // Tested first, so silence wins even when MaxDistance is below MinDistance. With the
        // defaults the level falls to about 0.02 just before 50 and is 0 from there.
        if (distance >= MaxDistance) {
            positional = 0.0f;
        } else if (distance > nearDistance) {
            positional = nearDistance / distance;
        }
        // At distance 4 with MinDistance 1, positional is 0.25, and a blend of 0.5 gives 0.5 +
        // 0.125 = 0.625.
        attenuation = (1.0f - blend) + blend * positional;
    }
    const float gain = Volume * volumeScale * _engine->Mixer().GroupGain(Group) * attenuation;
    // A group at 20 dB multiplies by 10, so an unattenuated Volume of 0.05 comes out at 0.5, while
    // a Volume of 1 is cut back to 1.
    return std::clamp(gain, 0.0f, 1.0f);
}

float AudioSource::CurrentPan() const
{
    const float blend = std::clamp(SpatialBlend, 0.0f, 1.0f);
    if (_engine == nullptr) {
        return 0.0f;
    }
    const glm::vec3 offset = Position - _engine->ListenerPosition();
    const float distance = glm::length(offset);
    // A source on top of the listener has no direction, and the division below needs a nonzero
    // distance.
    if (blend <= 0.0f || distance < 1e-4f) {
        return 0.0f;
    }
    // With the default right vector, an offset of (3, 0, 4) has length 5 and gives 0.6; a blend of
    // 0.5 halves that to 0.3.
    return std::clamp(blend * glm::dot(offset / distance, _engine->ListenerRight()), -1.0f, 1.0f);
}

void AudioSource::Play()
{
    if (_engine == nullptr) {
        return;
    }
    IAudioDevice& device = _engine->Device();
    if (_main != NoVoice) {
        device.Stop(_main);
        _main = NoVoice;
    }
    _paused = false;
    // The old voice is already stopped here, so playing without a clip ends the main sound.
    if (!Clip) {
        return;
    }
    VoiceSettings settings;
    settings.Gain = CurrentGain();
    settings.Pan = CurrentPan();
    settings.Loop = Loop;
    settings.Streamed = _engine->Mixer().IsStreamed(Group);
    _main = device.Play(*Clip, settings);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale)
{
    if (!clip || _engine == nullptr) {
        return;
    }
    // Finished shots are dropped before each new one, which bounds the list even between calls to
    // Refresh.
    std::erase_if(_oneShots, [&](const OneShot& shot) { return !_engine->Device().IsAlive(shot.Voice); });
    VoiceSettings settings;
    settings.Gain = CurrentGain(volumeScale);
    settings.Pan = CurrentPan();
    const VoiceId voice = _engine->Device().Play(*clip, settings);
    if (voice != NoVoice) {
        // The scale is kept because Refresh has to multiply it in again each time it recomputes
        // the gain.
        _oneShots.push_back(OneShot{voice, volumeScale});
    }
}

void AudioSource::Stop()
{
    if (_engine == nullptr) {
        return;
    }
    IAudioDevice& device = _engine->Device();
    if (_main != NoVoice) {
        device.Stop(_main);
        _main = NoVoice;
    }
    for (const OneShot& shot : _oneShots) {
        device.Stop(shot.Voice);
    }
    _oneShots.clear();
    _paused = false;
}

void AudioSource::Pause()
{
    if (_engine == nullptr) {
        return;
    }
    if (_paused) {
        return;
    }
    _paused = true;
    IAudioDevice& device = _engine->Device();
    if (_main != NoVoice) {
        device.Pause(_main);
    }
    for (const OneShot& shot : _oneShots) {
        device.Pause(shot.Voice);
    }
}

void AudioSource::UnPause()
{
    if (_engine == nullptr) {
        return;
    }
    if (!_paused) {
        return;
    }
    _paused = false;
    IAudioDevice& device = _engine->Device();
    if (_main != NoVoice) {
        device.Resume(_main);
    }
    for (const OneShot& shot : _oneShots) {
        device.Resume(shot.Voice);
    }
}

bool AudioSource::IsPlaying() const
{
    // The paused flag is tested separately because a paused voice still counts as alive on the
    // device.
    return _engine != nullptr && !_paused && _main != NoVoice && _engine->Device().IsAlive(_main);
}

void AudioSource::Refresh()
{
    if (_engine == nullptr) {
        return;
    }
    IAudioDevice& device = _engine->Device();
    const float pan = CurrentPan();
    if (_main != NoVoice) {
        if (device.IsAlive(_main)) {
            device.SetVoice(_main, CurrentGain(), pan);
        } else {
            // Forgetting the finished voice keeps later calls from passing its id to the device.
            _main = NoVoice;
        }
    }
    std::erase_if(_oneShots, [&](const OneShot& shot) { return !device.IsAlive(shot.Voice); });
    for (const OneShot& shot : _oneShots) {
        device.SetVoice(shot.Voice, CurrentGain(shot.Scale), pan);
    }
}

} // namespace Engine::Audio
