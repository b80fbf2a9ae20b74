#pragma once

#include "core/services/AudioClip.h"
#include "engine/async/Task.h"

#include <memory>
#include <string>

namespace Engine::Scene {
class Transform;
}

namespace Orv::Core {

class IAudioMixer;
class IAudioSource;

// A loaded audio-source template; every instance is a new object under the given parent.
class IAudioSourceTemplate {
public:
    virtual ~IAudioSourceTemplate() = default;
    virtual IAudioSource& Instantiate(Engine::Scene::Transform& parent) const = 0;
};

// What the audio service loads by address: clips, source templates and the mixer. A load that cannot
// be served ends its task with the error.
class IAudioAssets {
public:
    virtual ~IAudioAssets() = default;
    virtual Engine::Async::Task<AudioClipPtr> LoadClip(const std::string& address) = 0;
    virtual Engine::Async::Task<std::shared_ptr<const IAudioSourceTemplate>> LoadSourceTemplate(
        const std::string& address) = 0;
    virtual Engine::Async::Task<std::shared_ptr<IAudioMixer>> LoadMixer(const std::string& address) = 0;
};

} // namespace Orv::Core
