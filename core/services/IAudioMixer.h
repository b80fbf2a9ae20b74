#pragma once

#include <string_view>

namespace Orv::Core {

// The audio engine's mixer, reached through its exposed parameters, in decibels.
class IAudioMixer {
public:
    virtual ~IAudioMixer() = default;
    // False when the mixer exposes no such parameter.
    virtual bool SetFloat(std::string_view parameter, float decibels) = 0;
    // Gives the parameter back to the mixer's own value.
    virtual bool ClearFloat(std::string_view parameter) = 0;
};

} // namespace Orv::Core
