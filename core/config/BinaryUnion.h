#pragma once

#include "core/config/BinaryError.h"
#include "core/config/BinaryReader.h"
#include "core/config/BinaryWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace Orv::Core {

// A tagged union of record kinds derived from Base: a union header with the kind's tag, then the kind's
// object. The kind is found by its exact run-time type when writing, so a derived kind keeps its own tag.
template <typename Base>
class BinaryUnion {
public:
    using ReadFn = std::shared_ptr<Base> (*)(BinaryReader&);
    using WriteFn = void (*)(BinaryWriter&, const Base&);

    struct Kind {
        std::uint16_t Tag;
        std::type_index Type;
        ReadFn Read;
        WriteFn Write;
    };

    explicit BinaryUnion(std::string name) : _name(std::move(name)) {}

    // A kind already present (by tag or by type) is kept, not replaced.
    bool Register(const Kind& kind)
    {
        for (const auto& known : _kinds) {
            if (known.Tag == kind.Tag || known.Type == kind.Type) {
                return false;
            }
        }
        _kinds.push_back(kind);
        return true;
    }

    template <typename T>
    bool Register(std::uint16_t tag)
    {
        return Register(Kind{tag, std::type_index(typeid(T)),
                             [](BinaryReader& reader) -> std::shared_ptr<Base> { return T::Read(reader); },
                             [](BinaryWriter& writer, const Base& value) {
                                 static_cast<const T&>(value).Write(writer);
                             }});
    }

    std::shared_ptr<Base> Read(BinaryReader& reader) const
    {
        auto tag = reader.ReadUnionTag();
        if (!tag) {
            return nullptr;
        }
        for (const auto& kind : _kinds) {
            if (kind.Tag == *tag) {
                return kind.Read(reader);
            }
        }
        throw BinaryError(BinaryErrorKind::InvalidTag,
                          "Invalid union tag " + std::to_string(*tag) + " for " + _name);
    }

    void Write(BinaryWriter& writer, const Base* value) const
    {
        if (value == nullptr) {
            writer.WriteNull();
            return;
        }
        std::type_index type(typeid(*value));
        for (const auto& kind : _kinds) {
            if (kind.Type == type) {
                writer.WriteUnionTag(kind.Tag);
                kind.Write(writer, *value);
                return;
            }
        }
        throw BinaryError(BinaryErrorKind::NotInUnion,
                          std::string("Type ") + type.name() + " is not a kind of the union " + _name);
    }

    const std::string& Name() const { return _name; }

private:
    std::string _name;
    std::vector<Kind> _kinds;
};

} // namespace Orv::Core
