#pragma once

#include "core/services/AudioClip.h"
#include "core/services/AudioData.h"
#include "engine/async/Task.h"

#include <map>
#include <string>
#include <vector>

namespace Orv::Core {

// Keeps loaded clips in three separate maps, one per sound kind, so equal keys in different kinds
// do not collide. Preloading takes a whole list, while a get call asks for one entry, and both
// have a static helper that is told which map to use. The asset loader is held by reference and
// must outlive the cache.
class IAudioAssets;

// The clips of the three sound kinds, loaded once by key and kept for the application's life.
class AudioClipCache {
public:
    explicit AudioClipCache(IAudioAssets& assets) : _assets(assets) {}

    Engine::Async::Task<> PreloadAudioCache(std::vector<AudioData> list);
    Engine::Async::Task<> PreloadSoundsCache(std::vector<AudioData> list);
    Engine::Async::Task<> PreloadMusicCache(std::vector<AudioData> list);

    Engine::Async::Task<AudioClipPtr> GetAudioClip(AudioData data);
    Engine::Async::Task<AudioClipPtr> GetSoundClip(AudioData data);
    Engine::Async::Task<AudioClipPtr> GetMusicClip(AudioData data);

private:
    using ClipMap = std::map<std::string, AudioClipPtr>;

    IAudioAssets& _assets;
    ClipMap _audioCache;
    ClipMap _soundsCache;
    ClipMap _musicCache;

    // The list is taken by value because the task can outlast the caller's argument.
    static Engine::Async::Task<> PreloadCache(IAudioAssets& assets, ClipMap& cache, std::vector<AudioData> list);
    static Engine::Async::Task<AudioClipPtr> GetCachedClip(IAudioAssets& assets, ClipMap& cache, AudioData data);
};

} // namespace Orv::Core
