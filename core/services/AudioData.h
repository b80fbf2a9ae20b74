#pragma once

#include <string>

namespace Orv::Core {

// A sound that callers name by key, and the address of its clip.
struct AudioData {
    std::string Key;
    std::string ClipPath;
};

} // namespace Orv::Core
