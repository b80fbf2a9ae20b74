#pragma once

#include "engine/serialize/FieldVisitor.h"

#include <string>

namespace Orv::Core {

// A sound that callers name by key, and the address of its clip.
struct AudioData {
    std::string Key;
    std::string ClipPath;

    void Fields(Engine::Serialize::FieldVisitor& visitor)
    {
        visitor("Key", Key);
        visitor("ClipPath", ClipPath);
    }
};

} // namespace Orv::Core
