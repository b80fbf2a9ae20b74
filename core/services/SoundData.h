#pragma once

#include "core/services/SoundType.h"
#include "engine/serialize/FieldVisitor.h"

#include <string>

namespace Orv::Core {

// An interface sound of the audio configuration and the address of its clip.
struct SoundData {
    SoundType Key = SoundType::None;
    std::string ClipPath;

    void Fields(Engine::Serialize::FieldVisitor& visitor)
    {
        visitor("Key", Key);
        visitor("ClipPath", ClipPath);
    }
};

} // namespace Orv::Core
