/*
 * Reuses audio sources by keeping returned ones in a vector of weak references that works as a
 * stack. Get pops from the back until it finds a usable source and calls the create hook when none
 * is left; Release runs the return hook and pushes the source again. Sources in use are not
 * tracked, so the caller has to bring each one back.
 */
#include "core/services/AudioSourcePool.h"

#include <algorithm>

namespace Orv::Core {

AudioSourcePool::AudioSourcePool(Hooks hooks, std::size_t defaultCapacity, std::size_t maxSize)
    : _hooks(std::move(hooks)), _maxSize(maxSize)
{
    _idle.reserve(std::min(defaultCapacity, maxSize));
}

AudioSourcePool::~AudioSourcePool() = default;

IAudioSource& AudioSourcePool::Get()
{
    while (!_idle.empty()) {
        IAudioSource* source = _idle.back().Get();
        _idle.pop_back();
        if (source != nullptr && !source->IsDestroyPending()) {
            if (_hooks.OnTake) {
                _hooks.OnTake(*source);
            }
            return *source;
        }
    }
    IAudioSource& created = _hooks.Create();
    if (_hooks.OnTake) {
        _hooks.OnTake(created);
    }
    return created;
}

void AudioSourcePool::Release(IAudioSource& source)
{
    // A second release of an idle source is ignored; stored twice, it could be handed to two
    // callers at once.
    const bool alreadyIdle =
        std::any_of(_idle.begin(), _idle.end(), [&](const auto& idle) { return idle.Get() == &source; });
    if (alreadyIdle) {
        return;
    }
    // Only sources that still exist count towards the limit: with a maximum of 30 and 30 live idle
    // ones, the next is destroyed.
    if (CountInactive() >= _maxSize) {
        if (_hooks.OnDestroy) {
            _hooks.OnDestroy(source);
        }
        return;
    }
    if (_hooks.OnReturn) {
        _hooks.OnReturn(source);
    }
    _idle.emplace_back(&source);
}

std::size_t AudioSourcePool::CountInactive() const
{
    return static_cast<std::size_t>(
        std::count_if(_idle.begin(), _idle.end(), [](const auto& source) { return source.Get() != nullptr; }));
}

} // namespace Orv::Core
