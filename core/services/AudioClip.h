#pragma once

#include <memory>
#include <string>

namespace Orv::Core {

// A loaded sound clip as the audio service sees it: its address and its length in seconds. The audio
// engine behind it keeps the samples.
struct AudioClip {
    std::string Address;
    float Length = 0.0f;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace Orv::Core
