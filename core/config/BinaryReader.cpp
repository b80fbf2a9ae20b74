/*
 * Decodes little-endian values from a byte view by advancing one position. The multi-byte and
 * composite reads rest on Require, which throws before any byte outside the buffer is touched.
 * Headers and counts turn their null markers into an empty optional, so callers can tell null from
 * zero.
 */
#include "core/config/BinaryReader.h"

#include "core/config/BinaryFormat.h"

#include <bit>

namespace Orv::Core {

void BinaryReader::Require(std::size_t count) const
{
    // Compares with what is left instead of adding to the position, so a huge count cannot wrap
    // around.
    if (count > Remaining()) {
        throw BinaryError(BinaryErrorKind::InsufficientBuffer,
                          "Insufficient buffer: " + std::to_string(count) + " bytes needed at offset " +
                              std::to_string(_position) + ", " + std::to_string(Remaining()) + " left");
    }
}

std::uint8_t BinaryReader::ReadByte()
{
    Require(1);
    return _data[_position++];
}

std::uint16_t BinaryReader::ReadUInt16()
{
    Require(2);
    // Low byte first: 34 12 reads as 0x1234.
    auto value = static_cast<std::uint16_t>(_data[_position] | (_data[_position + 1] << 8));
    _position += 2;
    return value;
}

std::int32_t BinaryReader::ReadInt32()
{
    Require(4);
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        // Widened to unsigned before the shift, so the top byte can reach bit 31 without signed
        // overflow.
        bits |= static_cast<std::uint32_t>(_data[_position + static_cast<std::size_t>(i)]) << (8 * i);
    }
    _position += 4;
    return static_cast<std::int32_t>(bits);
}

float BinaryReader::ReadFloat()
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(ReadInt32()));
}

std::optional<int> BinaryReader::ReadObjectHeader(std::string_view typeName, int declaredCount)
{
    auto header = ReadByte();
    if (header == BinaryFormat::NullMarker) {
        return std::nullopt;
    }
    // Fewer members than declared is accepted, and the caller gets the number actually present;
    // only a larger number throws.
    if (header > declaredCount) {
        throw BinaryError(BinaryErrorKind::InvalidPropertyCount,
                          "Invalid property count for " + std::string(typeName) + ": declared " +
                              std::to_string(declaredCount) + ", found " + std::to_string(header));
    }
    return header;
}

std::optional<std::uint16_t> BinaryReader::ReadUnionTag()
{
    auto header = ReadByte();
    // Values 0 to 249 are the tag itself, 250 announces a two-byte tag, and the rest mean null.
    if (header < BinaryFormat::WideTagMarker) {
        return header;
    }
    if (header == BinaryFormat::WideTagMarker) {
        return ReadUInt16();
    }
    return std::nullopt;
}

std::optional<std::int32_t> BinaryReader::ReadCount()
{
    auto count = ReadInt32();
    // Null is tested before the negative check, which would otherwise reject it as an invalid
    // length.
    if (count == -1) {
        return std::nullopt;
    }
    if (count < 0) {
        throw BinaryError(BinaryErrorKind::InvalidLength, "Invalid count header " + std::to_string(count));
    }
    // Every element takes at least one byte, so a larger count cannot be honest.
    Require(static_cast<std::size_t>(count));
    return count;
}

std::optional<std::string> BinaryReader::ReadString()
{
    auto header = ReadInt32();
    if (header == -1) {
        return std::nullopt;
    }
    if (header == 0) {
        return std::string();
    }
    // A positive header counts UTF-16 units, two bytes each. Both checks come before the
    // allocation, so a false length cannot ask for a huge string.
    if (header > 0) {
        auto units = static_cast<std::size_t>(header);
        Require(units);
        Require(units * 2);
        std::u16string text(units, u'\0');
        for (std::size_t i = 0; i < units; ++i) {
            text[i] = static_cast<char16_t>(ReadUInt16());
        }
        return Utf16ToUtf8(text);
    }
    // A negative header is the complement of the UTF-8 byte count: -6 means 5 bytes. -1 was taken
    // as null above, so at least one byte follows.
    auto byteCount = static_cast<std::size_t>(~header);
    Require(byteCount);
    ReadInt32(); // the UTF-16 length, which the bytes already tell
    // Checked again because the length field just read took four of the bytes counted before.
    Require(byteCount);
    std::string text(reinterpret_cast<const char*>(_data.data() + _position), byteCount);
    _position += byteCount;
    return text;
}

std::vector<std::string> BinaryReader::ReadStringArray()
{
    std::vector<std::string> values;
    auto count = ReadCount();
    // A null array comes back empty, the same as one with a count of zero.
    if (!count) {
        return values;
    }
    // The count is no larger than the bytes that were left, as ReadCount has checked, which bounds
    // this reservation.
    values.reserve(static_cast<std::size_t>(*count));
    for (std::int32_t i = 0; i < *count; ++i) {
        // Null elements become empty strings, so the result keeps one entry per counted element.
        values.push_back(ReadStringOrEmpty());
    }
    return values;
}

} // namespace Orv::Core
