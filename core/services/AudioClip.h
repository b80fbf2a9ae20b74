#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>

namespace Orv::Core {

// Clips are shared with the audio engine, which keeps the samples.
using AudioClip = Engine::Audio::AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace Orv::Core
