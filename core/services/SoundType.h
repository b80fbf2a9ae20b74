#pragma once

#include <cstdint>
#include <string_view>

namespace Orv::Core {

// The interface sounds; their value names are the keys of the interface sounds in the audio configuration.
enum class SoundType : std::uint8_t { None, Close, Buy, Click, Popup, Start, Win, Lose, BuildingUpgrade, BuildingDestroy };

// The value's name ("Click"); a number outside the enumeration gives its decimal digits.
std::string_view Name(SoundType type);

} // namespace Orv::Core
