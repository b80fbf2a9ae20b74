#pragma once

#include "core/services/AudioClip.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

namespace Orv::Core {

// An audio source of the audio engine: a component on its own scene object.
class IAudioSource : public Engine::Scene::Component {
public:
    virtual void SetClip(AudioClipPtr clip) = 0;
    virtual const AudioClipPtr& Clip() const = 0;
    virtual void Play() = 0;
    // Plays the clip once on top of whatever the source plays.
    virtual void PlayOneShot(AudioClipPtr clip) = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void SetMute(bool mute) = 0;
    virtual bool Mute() const = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual void SetPosition(const glm::vec3& position) = 0;
};

} // namespace Orv::Core
