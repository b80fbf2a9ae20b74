/*
 * Encodes values by appending them to one growing byte vector. Wider numbers are split by shifts
 * and go through WriteByte lowest byte first, so the output does not depend on the host's byte
 * order. Bytes already written are not revisited, so a caller writes a header or count before the
 * contents it describes.
 */
#include "tools/tables/BinaryWriter.h"

#include "core/config/BinaryError.h"

#include <bit>
#include <cstring>

namespace Orv::Core {

void BinaryWriter::WriteUInt16(std::uint16_t value)
{
    WriteByte(static_cast<std::uint8_t>(value & 0xFF));
    WriteByte(static_cast<std::uint8_t>(value >> 8));
}

void BinaryWriter::WriteInt32(std::int32_t value)
{
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        WriteByte(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
}

void BinaryWriter::WriteFloat(float value)
{
    // Keeps the bit pattern: 1.0 is 0x3F800000 and is written as 00 00 80 3F.
    WriteInt32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value)));
}

void BinaryWriter::WriteObjectHeader(int memberCount)
{
    if (memberCount < 0 || memberCount >= WideTagMarker) {
        throw BinaryError(BinaryErrorKind::InvalidPropertyCount,
                          "Object header cannot hold a member count of " + std::to_string(memberCount));
    }
    WriteByte(static_cast<std::uint8_t>(memberCount));
}

void BinaryWriter::WriteUnionTag(std::uint16_t tag)
{
    // Small tags take one byte, others three: 300 (0x012C) becomes the marker, 2C, 01.
    if (tag < WideTagMarker) {
        WriteByte(static_cast<std::uint8_t>(tag));
        return;
    }
    WriteByte(WideTagMarker);
    WriteUInt16(tag);
}

void BinaryWriter::WriteString(std::string_view text)
{
    const auto* value = &text;
    // Has to be handled apart, since ~0 is -1, the header of a null string.
    if (value->empty()) {
        WriteInt32(0);
        return;
    }
    auto utf16Length = Utf8ToUtf16(*value).size();
    // Five bytes give -6; a non-empty string gives -2 or lower.
    WriteInt32(~static_cast<std::int32_t>(value->size()));
    WriteInt32(static_cast<std::int32_t>(utf16Length));
    _bytes.insert(_bytes.end(), value->begin(), value->end());
}

void BinaryWriter::WriteStringUtf16(std::string_view value)
{
    auto units = Utf8ToUtf16(value);
    WriteInt32(static_cast<std::int32_t>(units.size()));
    for (char16_t unit : units) {
        WriteUInt16(static_cast<std::uint16_t>(unit));
    }
}

void BinaryWriter::WriteStringArray(const std::vector<std::string>& values)
{
    WriteCount(static_cast<std::int32_t>(values.size()));
    for (const auto& value : values) {
        WriteString(value);
    }
}

} // namespace Orv::Core
