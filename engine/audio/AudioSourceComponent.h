#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/serialize/AssetAddress.h"

#include <memory>
#include <string>

namespace Engine::Audio {

// An audio source on a scene object, as templates store it ("AudioSource"): its clip by address, volume,
// loop, mute, mixer group and 3D settings. It plays through the running AudioEngine and follows its
// object's position; changes to the fields take effect in the object's LateUpdate. Without an engine
// (a test that never made one) it stays silent.
class AudioSourceComponent : public Scene::Component {
public:
    Serialize::AssetAddress ClipAddress;
    float Volume = 1.0f;
    bool Loop = false;
    bool Mute = false;
    std::string Group;
    float SpatialBlend = 0.0f;
    float MinDistance = 1.0f;
    float MaxDistance = 50.0f;
    bool PlayOnAwake = false;

    static void Register();

    void SetClip(std::shared_ptr<const AudioClip> clip);
    std::shared_ptr<const AudioClip> Clip();

    void Play();
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();
    [[nodiscard]] bool IsPlaying() const { return _source && _source->IsPlaying(); }
    // The engine-side source (nullptr without an engine).
    AudioSource* Source() { return Ensure(); }

    void Fields(Serialize::FieldVisitor& visitor) override;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::unique_ptr<AudioSource> _source;
    std::shared_ptr<const AudioClip> _clip;
    std::string _loadedAddress;

    AudioSource* Ensure();
    void Sync();
};

} // namespace Engine::Audio
