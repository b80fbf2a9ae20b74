#pragma once

#include "core/config/BinaryError.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Core {

// Reads the tables' encoding from a buffer it never reads past: every short or malformed input ends in a
// BinaryError. Bytes left after the last object are the caller's business (the tables ignore them).
class BinaryReader {
public:
    explicit BinaryReader(std::span<const std::uint8_t> data) : _data(data) {}
    // The reader keeps a view, never a copy: a temporary buffer would dangle.
    explicit BinaryReader(std::vector<std::uint8_t>&&) = delete;

    std::size_t Remaining() const { return _data.size() - _position; }
    std::size_t Position() const { return _position; }

    std::uint8_t ReadByte();
    bool ReadBool() { return ReadByte() != 0; }
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
    float ReadFloat();

    // Member count of the next object, or nothing when it is null; more members than declared is an error
    // naming the record.
    std::optional<int> ReadObjectHeader(std::string_view typeName, int declaredCount);
    // Tag of the next union value, or nothing when it is null (251 to 255).
    std::optional<std::uint16_t> ReadUnionTag();
    // Element count of an array or map, or nothing when it is null; a count beyond the bytes left is an error.
    std::optional<std::int32_t> ReadCount();

    std::optional<std::string> ReadString();
    // A null string reads as empty: the records keep no difference between the two.
    std::string ReadStringOrEmpty() { return ReadString().value_or(std::string()); }
    std::vector<std::string> ReadStringArray();

private:
    void Require(std::size_t count) const;

    std::span<const std::uint8_t> _data;
    std::size_t _position = 0;
};

} // namespace Orv::Core
