#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Orv::Core {

// What the tables' reader in the game and the writer in the table tool agree on: the one-byte markers of
// object and union headers, and the two string forms (UTF-8 with its UTF-16 length, or UTF-16).
struct BinaryFormat {
    // An object or union header of this value is null.
    static constexpr std::uint8_t NullMarker = 255;
    // A union header of this value is followed by the tag as a uint16.
    static constexpr std::uint8_t WideTagMarker = 250;
};

// UTF-8 to UTF-16 code units; malformed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 code units to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace Orv::Core
