#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/IAudioDevice.h"

#include <glm/vec3.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Audio {

class AudioSource;

// Clips by address, the mixer, the listener and every source; Update pushes the gains of this frame to
// the device. Addresses resolve under the content folder: "Audio/Hit" is "Audio/Hit.wav" or ".ogg".
class AudioEngine {
public:
    // One engine at a time: scene components reach it through Current().
    AudioEngine(std::unique_ptr<IAudioDevice> device, AudioMixer mixer, std::string contentRoot);
    static AudioEngine* Current() { return _current; }
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Loads once and caches; throws std::runtime_error naming the address when there is no such clip.
    std::shared_ptr<const AudioClip> LoadClip(const std::string& address);

    AudioMixer& Mixer() { return _mixer; }
    const AudioMixer& Mixer() const { return _mixer; }
    IAudioDevice& Device() { return *_device; }

    void SetListener(const glm::vec3& position, const glm::vec3& right);
    const glm::vec3& ListenerPosition() const { return _listenerPosition; }
    const glm::vec3& ListenerRight() const { return _listenerRight; }

    // Advances the device by the frame's unscaled delta and applies mixer, mute and position changes.
    void Update(double seconds);

private:
    friend class AudioSource;

    static inline AudioEngine* _current = nullptr;

    std::unique_ptr<IAudioDevice> _device;
    AudioMixer _mixer;
    std::string _contentRoot;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> _clips;
    std::vector<AudioSource*> _sources;
    glm::vec3 _listenerPosition{0.0f};
    glm::vec3 _listenerRight{1.0f, 0.0f, 0.0f};
};

} // namespace Engine::Audio
