/*
 * Loads audio clips through the asset source and keeps them by key in three separate maps. The
 * public methods only choose a map; PreloadCache and GetCachedClip do the work. Both are
 * coroutines that hold the map and the asset source by reference, so these must outlive the tasks,
 * while the list and data are the coroutine's own copies.
 */
#include "core/services/AudioClipCache.h"

#include "core/services/IAudioAssets.h"

namespace Orv::Core {

using Engine::Async::Task;

Task<> AudioClipCache::PreloadAudioCache(std::vector<AudioData> list)
{
    return PreloadCache(_assets, _audioCache, std::move(list));
}

Task<> AudioClipCache::PreloadSoundsCache(std::vector<AudioData> list)
{
    return PreloadCache(_assets, _soundsCache, std::move(list));
}

Task<> AudioClipCache::PreloadMusicCache(std::vector<AudioData> list)
{
    return PreloadCache(_assets, _musicCache, std::move(list));
}

Task<AudioClipPtr> AudioClipCache::GetAudioClip(AudioData data)
{
    return GetCachedClip(_assets, _audioCache, std::move(data));
}

Task<AudioClipPtr> AudioClipCache::GetSoundClip(AudioData data)
{
    return GetCachedClip(_assets, _soundsCache, std::move(data));
}

Task<AudioClipPtr> AudioClipCache::GetMusicClip(AudioData data)
{
    return GetCachedClip(_assets, _musicCache, std::move(data));
}

Task<> AudioClipCache::PreloadCache(IAudioAssets& assets, ClipMap& cache, std::vector<AudioData> list)
{
    // One at a time, in list order.
    for (const AudioData& data : list) {
        AudioClipPtr clip = co_await assets.LoadClip(data.ClipPath);
        // Assignment replaces a clip already stored, so for a repeated key the last entry wins.
        cache[data.Key] = std::move(clip);
    }
}

Task<AudioClipPtr> AudioClipCache::GetCachedClip(IAudioAssets& assets, ClipMap& cache, AudioData data)
{
    // Only the key is compared; a known key returns its stored clip even if ClipPath differs.
    if (const auto found = cache.find(data.Key); found != cache.end()) {
        co_return found->second;
    }
    AudioClipPtr clip = co_await assets.LoadClip(data.ClipPath);
    // A load of the same key that finished meanwhile keeps its clip.
    const auto [stored, inserted] = cache.try_emplace(data.Key, std::move(clip));
    co_return stored->second;
}

} // namespace Orv::Core
