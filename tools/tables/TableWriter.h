#pragma once

// The binary tables written through the records' field lists, the mirror of core/config/TableRecord.h: an
// object is its member count and then its members in list order, arrays are an int32 count (or -1 for
// null) and their elements, and a pointer to a record with kinds is a tagged union of the kinds its
// `TableKinds<Base>::List` names (or, for kinds added at run time, TableKindWriters holds). Only the table
// tool and its tests write tables.

#include "core/config/BinaryError.h"
#include "core/config/RecordKinds.h"
#include "core/config/TableRecord.h"
#include "tools/tables/BinaryWriter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Orv::Core {

template <typename T>
void WriteTableRecord(BinaryWriter& writer, const T& record);
template <typename Base>
void WriteTaggedRecord(BinaryWriter& writer, const Base* value);

template <typename T>
void WriteTableValue(BinaryWriter& writer, const T& value)
{
    using namespace TableDetail;
    using namespace FieldTraits;
    if constexpr (std::is_same_v<T, std::int32_t>) {
        writer.WriteInt32(value);
    } else if constexpr (std::is_same_v<T, float>) {
        writer.WriteFloat(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        writer.WriteBool(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        writer.WriteString(value);
    } else if constexpr (IsOptional<T>::value) {
        if (value) {
            WriteTableValue(writer, *value);
        } else {
            writer.WriteNullCount();
        }
    } else if constexpr (IsVector<T>::value) {
        writer.WriteCount(static_cast<std::int32_t>(value.size()));
        for (const auto& element : value) {
            if constexpr (IsPair<typename T::value_type>::value) {
                WriteTableValue(writer, element.first);
                WriteTableValue(writer, element.second);
            } else {
                WriteTableValue(writer, element);
            }
        }
    } else if constexpr (IsShared<T>::value) {
        using Record = typename T::element_type;
        if constexpr (HasKinds<Record>) {
            WriteTaggedRecord(writer, value.get());
        } else if (value) {
            WriteTableRecord(writer, *value);
        } else {
            writer.WriteNull();
        }
    } else {
        WriteTableRecord(writer, value);
    }
}

class TableFieldWriter {
public:
    explicit TableFieldWriter(BinaryWriter& writer) : _writer(writer) {}

    template <typename T>
    void operator()(std::string_view, const T& field)
    {
        WriteTableValue(_writer, field);
    }
    template <typename T>
    void Fixed(std::string_view, const T& value)
    {
        WriteTableValue(_writer, value);
    }

private:
    BinaryWriter& _writer;
};

template <typename T>
void WriteTableRecord(BinaryWriter& writer, const T& record)
{
    writer.WriteObjectHeader(FieldCount<T>());
    TableFieldWriter fields(writer);
    // The field list is one for reading and writing; writing only reads the members.
    const_cast<T&>(record).Fields(fields);
}

// Writers of the kinds added at run time, for a base without a TableKinds list (the perk levels: each perk
// kind is added to PerkLevel::Kinds() by the perks module; the tool registers its writer here too).
template <typename Base>
class TableKindWriters {
public:
    using Write = void (*)(BinaryWriter&, const Base&);

    template <typename T>
    static void Add()
    {
        Writers()[std::type_index(typeid(T))] = [](BinaryWriter& writer, const Base& value) {
            WriteTableRecord(writer, static_cast<const T&>(value));
        };
    }
    [[nodiscard]] static Write Find(std::type_index type)
    {
        const auto it = Writers().find(type);
        return it == Writers().end() ? nullptr : it->second;
    }

private:
    static std::map<std::type_index, Write>& Writers()
    {
        static std::map<std::type_index, Write> writers;
        return writers;
    }
};

namespace TableDetail {

template <typename Base>
concept HasTableKindList = requires { typename TableKinds<Base>::List; };

template <typename Base, typename... Kinds>
bool WriteKind(BinaryWriter& writer, const Base& value, KindList<Kinds...>)
{
    const std::type_index type(typeid(value));
    const auto write = [&](const auto* kind) {
        using Kind = std::remove_cvref_t<decltype(*kind)>;
        if (type != std::type_index(typeid(Kind))) {
            return false;
        }
        WriteTableRecord(writer, static_cast<const Kind&>(value));
        return true;
    };
    return (write(static_cast<const Kinds*>(nullptr)) || ...);
}

template <typename Base>
bool WriteKind(BinaryWriter& writer, const Base& value)
{
    if constexpr (HasTableKindList<Base>) {
        return WriteKind(writer, value, typename TableKinds<Base>::List{});
    } else {
        const auto write = TableKindWriters<Base>::Find(std::type_index(typeid(value)));
        if (write == nullptr) {
            return false;
        }
        write(writer, value);
        return true;
    }
}

} // namespace TableDetail

// A union header with the kind's tag and then the kind's object, by the value's exact type; the null marker
// for null. A kind the tables do not hold is a BinaryError.
template <typename Base>
void WriteTaggedRecord(BinaryWriter& writer, const Base* value)
{
    if (value == nullptr) {
        writer.WriteNull();
        return;
    }
    const auto tag = Base::Kinds().TagOf(std::type_index(typeid(*value)));
    if (!tag) {
        throw BinaryError(BinaryErrorKind::NotInUnion, "Type " + TableRecordName(typeid(*value)) +
                                                           " is not a kind of the union " + Base::Kinds().Name());
    }
    writer.WriteUnionTag(*tag);
    if (!TableDetail::WriteKind(writer, *value)) {
        throw BinaryError(BinaryErrorKind::NotInUnion, "Type " + TableRecordName(typeid(*value)) +
                                                           " has a tag but no table writer in the kinds of " +
                                                           Base::Kinds().Name());
    }
}

template <typename T>
std::vector<std::uint8_t> EncodeTableRecord(const T& record)
{
    BinaryWriter writer;
    WriteTableRecord(writer, record);
    return writer.TakeBytes();
}

} // namespace Orv::Core
