#pragma once

namespace Engine::Audio {

// Teaches the asset manager the audio content: clips ("AudioClip", .wav and .ogg, with their length) and
// the mixer ("AudioMixer", .json). Call once at start-up; a clip's samples are prepared by the engine
// that plays it.
void RegisterAudioAssetLoaders();

} // namespace Engine::Audio
