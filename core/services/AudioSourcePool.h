#pragma once

#include "core/services/IAudioSource.h"
#include "engine/scene/WeakRef.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace Orv::Core {

// Idle audio sources of one kind. Hands out the most recently returned idle source first, makes a new
// one when none is idle, and destroys a returned source when `maxSize` are already idle. Sources whose
// objects were destroyed while idle are skipped.
class AudioSourcePool {
public:
    struct Hooks {
        std::function<IAudioSource&()> Create;
        std::function<void(IAudioSource&)> OnTake;
        std::function<void(IAudioSource&)> OnReturn;
        std::function<void(IAudioSource&)> OnDestroy;
    };

    static constexpr std::size_t DefaultCapacity = 10;
    static constexpr std::size_t DefaultMaxSize = 30;

    explicit AudioSourcePool(Hooks hooks, std::size_t defaultCapacity = DefaultCapacity,
                             std::size_t maxSize = DefaultMaxSize);
    ~AudioSourcePool();
    AudioSourcePool(const AudioSourcePool&) = delete;
    AudioSourcePool& operator=(const AudioSourcePool&) = delete;

    IAudioSource& Get();
    void Release(IAudioSource& source);
    std::size_t CountInactive() const;

private:
    Hooks _hooks;
    std::size_t _maxSize;
    std::vector<Engine::Scene::WeakRef<IAudioSource>> _idle;
};

} // namespace Orv::Core
