/*
 * Binds the serialized fields of a scene object to an AudioSource that is created on first need.
 * Sync copies the fields and the object's position into that source; it runs before each play and
 * again in LateUpdate, so edits made in between are picked up. The clip takes a separate path:
 * Clip() resolves the address, and only Play hands the result to the source. Disabling stops the
 * sound, and destroying the component releases the source.
 */
#include "engine/audio/AudioSourceComponent.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/serialize/TypeRegistry.h"

#include <exception>

namespace Engine::Audio {

void AudioSourceComponent::Register()
{
    Serialize::TypeRegistry::RegisterComponent<AudioSourceComponent>("AudioSource")
        .Method("Play", &AudioSourceComponent::Play)
        .Method("Stop", &AudioSourceComponent::Stop);
}

void AudioSourceComponent::Fields(Serialize::FieldVisitor& visitor)
{
    visitor("Clip", ClipAddress);
    visitor("Volume", Volume);
    visitor("Loop", Loop);
    visitor("Mute", Mute);
    visitor("Group", Group);
    visitor("SpatialBlend", SpatialBlend);
    visitor("MinDistance", MinDistance);
    visitor("MaxDistance", MaxDistance);
    visitor("PlayOnAwake", PlayOnAwake);
}

AudioSource* AudioSourceComponent::Ensure()
{
    // The engine is looked up again on each call until one exists, so a component made before the
    // engine still gets its source later.
    if (!_source) {
        AudioEngine* engine = AudioEngine::Current();
        if (engine == nullptr) {
            return nullptr;
        }
        _source = std::make_unique<AudioSource>(*engine);
    }
    return _source.get();
}

void AudioSourceComponent::SetClip(std::shared_ptr<const AudioClip> clip)
{
    _clip = std::move(clip);
    // Recording the current address makes Clip() keep this clip until ClipAddress changes.
    _loadedAddress = ClipAddress.Address;
}

std::shared_ptr<const AudioClip> AudioSourceComponent::Clip()
{
    // The address wins when it changed since the clip was loaded or set.
    if ((!_clip || _loadedAddress != ClipAddress.Address) && !ClipAddress.Empty()) {
        _loadedAddress = ClipAddress.Address;
        // The old clip is dropped before loading, so a failed load returns null rather than the
        // previous sound. With _clip null, the next call tries again.
        _clip.reset();
        if (AudioEngine* engine = AudioEngine::Current()) {
            try {
                _clip = engine->LoadClip(ClipAddress.Address);
            } catch (const std::exception& error) {
                Core::Log::Error("{} (on '{}')", error.what(), Name());
            }
        }
    }
    return _clip;
}

void AudioSourceComponent::Sync()
{
    AudioSource* source = Ensure();
    if (source == nullptr) {
        return;
    }
    source->Volume = Volume;
    source->Loop = Loop;
    source->Mute = Mute;
    source->Group = Group;
    source->SpatialBlend = SpatialBlend;
    source->MinDistance = MinDistance;
    source->MaxDistance = MaxDistance;
    source->Position = GetTransform().Position();
}

void AudioSourceComponent::Play()
{
    Sync();
    if (AudioSource* source = Ensure()) {
        // A clip that failed to load arrives as null; the source then stops its main voice and
        // starts nothing.
        source->Clip = Clip();
        source->Play();
    }
}

void AudioSourceComponent::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale)
{
    Sync();
    if (AudioSource* source = Ensure()) {
        source->PlayOneShot(std::move(clip), volumeScale);
    }
}

void AudioSourceComponent::Stop()
{
    // Tests _source instead of calling Ensure, since a source that was never created has nothing
    // to stop.
    if (_source) {
        _source->Stop();
    }
}

void AudioSourceComponent::Pause()
{
    if (_source) {
        _source->Pause();
    }
}

void AudioSourceComponent::UnPause()
{
    if (_source) {
        _source->UnPause();
    }
}

void AudioSourceComponent::Awake()
{
    if (PlayOnAwake) {
        Play();
    }
}

void AudioSourceComponent::LateUpdate()
{
    // Components that have not needed a source yet do not get one created just by running a frame.
    if (_source) {
        Sync();
    }
}

void AudioSourceComponent::OnDisable()
{
    Stop();
}

void AudioSourceComponent::OnDestroy()
{
    // The source's destructor stops its voices and removes it from the engine's list.
    _source.reset();
}

} // namespace Engine::Audio
