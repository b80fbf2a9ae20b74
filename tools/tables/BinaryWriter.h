#pragma once

#include "core/config/BinaryFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

// Writes the tables' encoding (only the table tool, and the tests that make table fixtures, write it):
// little-endian numbers without padding, one-byte object and union headers, strings with an int32 header
// (UTF-8 form for every non-empty string), int32-counted arrays and maps.
class BinaryWriter {
public:
    static constexpr std::uint8_t NullMarker = BinaryFormat::NullMarker;
    static constexpr std::uint8_t WideTagMarker = BinaryFormat::WideTagMarker;

    void WriteByte(std::uint8_t value) { _bytes.push_back(value); }
    void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
    void WriteUInt16(std::uint16_t value);
    void WriteInt32(std::int32_t value);
    void WriteFloat(float value);

    void WriteNull() { WriteByte(NullMarker); }
    // Member count of a present object; counts from 250 up would read as markers, so they are refused.
    void WriteObjectHeader(int memberCount);
    void WriteUnionTag(std::uint16_t tag);
    void WriteCount(std::int32_t count) { WriteInt32(count); }
    void WriteNullCount() { WriteInt32(-1); }

    // Null is -1, empty is 0, anything else the UTF-8 form: ~byteCount, UTF-16 length, bytes.
    void WriteString(std::string_view value);
    void WriteNullString() { WriteInt32(-1); }
    // The UTF-16 form (positive header); the tables never write it, readers must accept it.
    void WriteStringUtf16(std::string_view value);
    void WriteStringArray(const std::vector<std::string>& values);

    const std::vector<std::uint8_t>& Bytes() const { return _bytes; }
    std::vector<std::uint8_t> TakeBytes() { return std::move(_bytes); }

private:
    std::vector<std::uint8_t> _bytes;
};

} // namespace Orv::Core
