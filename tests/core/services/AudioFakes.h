/*
 * Fakes for the audio interfaces that record what was asked of them, so a test can check playback
 * without a device. The assets fake answers loads with tasks that are already finished, except for
 * addresses the test holds. Its templates add a fake source to a new scene object for each
 * instantiation and count them, and its one mixer is handed to each caller, so the test reads back
 * what the code under test wrote. Nothing here advances time: a source counts as playing until
 * Stop is called.
 */
#pragma once

#include "core/services/IAudioAssets.h"
#include "core/services/IAudioMixer.h"
#include "core/services/IAudioSource.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/scene/GameObject.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace Orv::Core::Testing {

// An audio source that keeps its state for the test to read.
class FakeAudioSource final : public IAudioSource {
public:
    void SetClip(AudioClipPtr clip) override { _clip = std::move(clip); }
    const AudioClipPtr& Clip() const override { return _clip; }
    // Counts calls even when already playing, so a count that stays at 1 shows that playback was
    // not restarted.
    void Play() override
    {
        Playing = true;
        Paused = false;
        ++Plays;
    }
    // A null clip is recorded as an empty string, so the call still shows up in the list. Playing
    // and Plays are left alone.
    void PlayOneShot(AudioClipPtr clip) override { OneShots.push_back(clip ? clip->Address() : std::string()); }
    void Stop() override
    {
        Playing = false;
        ++Stops;
    }
    void Pause() override { Paused = true; }
    void SetMute(bool mute) override { _mute = mute; }
    bool Mute() const override { return _mute; }
    void SetLoop(bool loop) override { Loop = loop; }
    void SetPosition(const glm::vec3& position) override { Position = position; }

    bool Playing = false;
    bool Paused = false;
    bool Loop = false;
    int Plays = 0;
    int Stops = 0;
    glm::vec3 Position{0.0f};
    std::vector<std::string> OneShots;

private:
    AudioClipPtr _clip;
    bool _mute = false;
};

// The mixer of the null device: exposed parameters in decibels; a cleared one reads as unset.
class FakeAudioMixer final : public IAudioMixer {
public:
    bool SetFloat(std::string_view parameter, float decibels) override
    {
        _values[std::string(parameter)] = decibels;
        return true;
    }
    bool ClearFloat(std::string_view parameter) override
    {
        // The key stays in the map with an empty value instead of being erased; otherwise Value
        // could not tell a cleared parameter from one never touched.
        _values[std::string(parameter)] = std::nullopt;
        return true;
    }
    // Unset: never touched; nullopt inside: cleared back to the mixer's own value.
    std::optional<std::optional<float>> Value(const std::string& parameter) const
    {
        const auto found = _values.find(parameter);
        if (found == _values.end()) {
            return std::nullopt;
        }
        // The stored value is wrapped once more: after SetFloat with -80 both levels are set,
        // after ClearFloat only the outer one is.
        return found->second;
    }

private:
    std::map<std::string, std::optional<float>> _values;
};

class FakeSourceTemplate final : public IAudioSourceTemplate {
public:
    explicit FakeSourceTemplate(std::string name) : _name(std::move(name)) {}
    IAudioSource& Instantiate(Engine::Scene::Transform& parent) const override
    {
        auto& object = Engine::Scene::GameObject::Create(_name, &parent);
        ++Instances;
        return object.AddComponent<FakeAudioSource>();
    }
    // Mutable because Instantiate is const in the interface yet has to count.
    mutable int Instances = 0;

private:
    std::string _name;
};

// Clips by address with their lengths; an address not listed fails its load, one marked held waits
// until the test releases it.
class FakeAudioAssets final : public IAudioAssets {
public:
    Engine::Async::Task<AudioClipPtr> LoadClip(const std::string& address) override
    {
        // Counted before the outcome is known, so held and failing loads are included.
        ++ClipLoads[address];
        // Looked up before Clips, so a held address waits even when it is also listed there.
        if (const auto held = Held.find(address); held != Held.end()) {
            return held->second.Task();
        }
        const auto found = Clips.find(address);
        if (found == Clips.end()) {
            return Engine::Async::Task<AudioClipPtr>::FromException(
                std::make_exception_ptr(std::runtime_error("no clip at " + address)));
        }
        // A negative length is a load that succeeds with a null clip, unlike an unlisted address,
        // whose task is faulted.
        return Engine::Async::Task<AudioClipPtr>::FromResult(found->second < 0 ? nullptr : MakeClip(address, found->second));
    }
    Engine::Async::Task<std::shared_ptr<const IAudioSourceTemplate>> LoadSourceTemplate(const std::string& address) override
    {
        // One template per address, however often it is loaded, so its instance count adds up over
        // all loads.
        auto& slot = Templates[address];
        if (!slot) {
            slot = std::make_shared<FakeSourceTemplate>(address);
        }
        return Engine::Async::Task<std::shared_ptr<const IAudioSourceTemplate>>::FromResult(slot);
    }
    Engine::Async::Task<std::shared_ptr<IAudioMixer>> LoadMixer(const std::string&) override
    {
        return Engine::Async::Task<std::shared_ptr<IAudioMixer>>::FromResult(Mixer);
    }

    // A clip of `length` seconds at 1000 frames a second.
    static AudioClipPtr MakeClip(const std::string& address, float length)
    {
        // A length of 0.25 gives 250 frames; the cast drops any fraction of a frame.
        return std::make_shared<const AudioClip>(address, address, Engine::Audio::AudioClipFormat::Wav, 1000, 1,
                                                 static_cast<std::int64_t>(length * 1000.0f));
    }

    // Holding an address twice keeps the first source, so tasks already handed out still complete
    // on release.
    void Hold(const std::string& address) { Held.emplace(address, Engine::Async::TaskCompletionSource<AudioClipPtr>()); }
    void Release(const std::string& address, float length)
    {
        // The address must be held, or at() throws. The entry is erased before the result is set
        // because waiting code can run inside SetResult, and a new load from there must not find
        // the old entry.
        auto source = Held.at(address);
        Held.erase(address);
        source.SetResult(MakeClip(address, length));
    }

    // Length in seconds; a negative length makes the load answer with no clip.
    std::map<std::string, float> Clips;
    std::map<std::string, Engine::Async::TaskCompletionSource<AudioClipPtr>> Held;
    std::map<std::string, std::shared_ptr<FakeSourceTemplate>> Templates;
    std::map<std::string, int> ClipLoads;
    std::shared_ptr<FakeAudioMixer> Mixer = std::make_shared<FakeAudioMixer>();
};

} // namespace Orv::Core::Testing
