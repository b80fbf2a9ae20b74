#pragma once

// The binary tables' records, read through their field lists (the table tool writes them through the same
// lists, tools/tables/TableWriter.h): an object is its member count
// (one byte, or the null marker) and then its members in list order. A reader meeting fewer members than
// the list has sets the rest to their zero values, not to the record's defaults; more is an error naming
// the record. Arrays are an int32 count (or -1 for null) and their elements, a list of (key, value) pairs
// is a map whose keys must differ, and a pointer to a record with kinds is a tagged union of them.

#include "core/config/BinaryError.h"
#include "core/config/BinaryReader.h"
#include "core/config/RecordFields.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Orv::Core {

// A record's own name, without its namespaces, for errors.
std::string TableRecordName(const std::type_info& type);

template <typename T>
const std::string& TableRecordName()
{
    static const std::string name = TableRecordName(typeid(T));
    return name;
}

namespace TableDetail {

// A base whose kinds form a tagged union offers `static const RecordKinds<Base>& Kinds()`.
template <typename T>
concept HasKinds = requires { T::Kinds(); };

} // namespace TableDetail

template <typename T>
std::shared_ptr<T> ReadTableRecord(BinaryReader& reader);

// Reads one value of any table field type.
template <typename T>
void ReadTableValue(BinaryReader& reader, T& out, std::string_view owner)
{
    using namespace TableDetail;
    using namespace FieldTraits;
    if constexpr (std::is_same_v<T, std::int32_t>) {
        out = reader.ReadInt32();
    } else if constexpr (std::is_same_v<T, float>) {
        out = reader.ReadFloat();
    } else if constexpr (std::is_same_v<T, bool>) {
        out = reader.ReadBool();
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = reader.ReadStringOrEmpty();
    } else if constexpr (IsOptional<T>::value) {
        static_assert(IsVector<typename T::value_type>::value, "only arrays are optional in the tables");
        out.reset();
        if (auto count = reader.ReadCount()) {
            out.emplace();
            ReadTableElements(reader, *out, *count, owner);
        }
    } else if constexpr (IsVector<T>::value) {
        out.clear();
        if (auto count = reader.ReadCount()) {
            ReadTableElements(reader, out, *count, owner);
        }
    } else if constexpr (IsShared<T>::value) {
        using Record = typename T::element_type;
        if constexpr (HasKinds<Record>) {
            out = Record::Kinds().ReadTagged(reader);
        } else {
            out = ReadTableRecord<Record>(reader);
        }
    } else {
        // A record held by value: a null object reads as the default record.
        auto record = ReadTableRecord<T>(reader);
        out = record ? std::move(*record) : T{};
    }
}

template <typename V>
void ReadTableElements(BinaryReader& reader, V& out, std::int32_t count, std::string_view owner)
{
    using Element = typename V::value_type;
    out.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        Element element{};
        if constexpr (FieldTraits::IsPair<Element>::value) {
            ReadTableValue(reader, element.first, owner);
            for (const auto& existing : out) {
                if (existing.first == element.first) {
                    throw BinaryError(BinaryErrorKind::DuplicateKey,
                                      "Duplicate key '" + element.first + "' in " + std::string(owner));
                }
            }
            ReadTableValue(reader, element.second, owner);
        } else {
            ReadTableValue(reader, element, owner);
        }
        out.push_back(std::move(element));
    }
}

// Reads the members an object header announced, in field-list order.
class TableFieldReader {
public:
    TableFieldReader(BinaryReader& reader, int count, std::string_view owner)
        : _reader(reader), _count(count), _owner(owner)
    {
    }

    template <typename T>
    void operator()(std::string_view, T& field)
    {
        if (_index++ < _count) {
            ReadTableValue(_reader, field, _owner);
        } else {
            field = T{};
        }
    }
    // A member the kind fixes: read and thrown away.
    template <typename T>
    void Fixed(std::string_view name, const T&)
    {
        T ignored{};
        (*this)(name, ignored);
    }

private:
    BinaryReader& _reader;
    int _count;
    int _index = 0;
    std::string_view _owner;
};

// One object of record T, or null for the null marker.
template <typename T>
std::shared_ptr<T> ReadTableRecord(BinaryReader& reader)
{
    const auto& name = TableRecordName<T>();
    auto count = reader.ReadObjectHeader(name, FieldCount<T>());
    if (!count) {
        return nullptr;
    }
    auto record = std::make_shared<T>();
    TableFieldReader fields(reader, *count, name);
    record->Fields(fields);
    return record;
}

// The whole file: one record; bytes after it are ignored. Throws BinaryError on malformed data.
template <typename T>
std::shared_ptr<T> DecodeTableRecord(std::span<const std::uint8_t> bytes)
{
    BinaryReader reader(bytes);
    return ReadTableRecord<T>(reader);
}

} // namespace Orv::Core

// What a table record offers the game: Read and Decode (the table tool writes with WriteTableRecord and
// EncodeTableRecord).
#define ORV_TABLE_RECORD(T)                                                                                 \
    static std::shared_ptr<T> Read(BinaryReader& reader) { return ReadTableRecord<T>(reader); }          \
    static std::shared_ptr<T> Decode(std::span<const std::uint8_t> bytes) { return DecodeTableRecord<T>(bytes); }
