#pragma once

// The kinds of a polymorphic record, each listed once with its name (the "$type" of configuration JSON)
// and, for kinds the binary tables hold, its union tag. Reading by name or tag goes through each kind's own
// field list, so a derived kind keeps its own name and tag. The kinds the tables hold are one type list,
// `TableKinds<Base>::List`, in tag order: the game reads with it and the table tool writes with it.

#include "core/config/ConfigJson.h"
#include "core/config/TableRecord.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Orv::Core {

template <typename... Kinds>
struct KindList {};

// Specialized after a base's kinds: `using List = KindList<...>` names the kinds the tables hold, in tag order.
template <typename Base>
struct TableKinds;

template <typename Base>
class RecordKinds {
public:
    struct Kind {
        std::string Name;
        std::optional<std::uint16_t> Tag;
        std::type_index Type;
        std::shared_ptr<Base> (*ReadJson)(const JsonValue&);
        std::shared_ptr<Base> (*ReadTable)(BinaryReader&);
    };

    explicit RecordKinds(std::string baseName) : _baseName(std::move(baseName)) {}

    // The table kinds in tag order (0, 1, ...), each named by its KindName().
    template <typename... Kinds>
    static RecordKinds Tagged(KindList<Kinds...>, std::string baseName)
    {
        RecordKinds kinds(std::move(baseName));
        std::uint16_t tag = 0;
        (kinds.template Add<Kinds>(std::string(Kinds{}.KindName()), tag++), ...);
        return kinds;
    }

    // A kind of configuration only. A kind already present (by name, tag or type) is kept, not replaced.
    template <typename T>
    bool Add(std::string name)
    {
        return Add(Kind{std::move(name), std::nullopt, std::type_index(typeid(T)), &ReadJsonKind<T>, nullptr});
    }
    // A kind the tables also hold, under its tag.
    template <typename T>
    bool Add(std::string name, std::uint16_t tag)
    {
        return Add(Kind{std::move(name), tag, std::type_index(typeid(T)), &ReadJsonKind<T>, &ReadTableKind<T>});
    }

    [[nodiscard]] bool Has(std::string_view name) const { return FindName(name) != nullptr; }

    // {"$type": kind name, members...}
    std::shared_ptr<Base> ReadJson(const JsonValue& v) const
    {
        if (!v.Value.is_object()) {
            v.Fail("expected an object with \"$type\", got " + v.TypeName());
        }
        auto type = v.Value.find(TypeKey);
        if (type == v.Value.end() || !type->is_string()) {
            v.Fail("missing \"$type\" naming a kind of " + _baseName);
        }
        const Kind* kind = FindName(type->template get_ref<const std::string&>());
        if (kind == nullptr) {
            v.Fail("unknown kind \"" + type->template get<std::string>() + "\" of " + _baseName);
        }
        return kind->ReadJson(v);
    }

    // A union header with the kind's tag, then the kind's object; null for the null markers.
    std::shared_ptr<Base> ReadTagged(BinaryReader& reader) const
    {
        auto tag = reader.ReadUnionTag();
        if (!tag) {
            return nullptr;
        }
        for (const auto& kind : _kinds) {
            if (kind.Tag == *tag) {
                return kind.ReadTable(reader);
            }
        }
        throw BinaryError(BinaryErrorKind::InvalidTag, "Invalid union tag " + std::to_string(*tag) + " for " + _baseName);
    }

    // The union tag of a kind by its exact type; empty for a kind the tables do not hold.
    [[nodiscard]] std::optional<std::uint16_t> TagOf(std::type_index type) const
    {
        for (const auto& kind : _kinds) {
            if (kind.Type == type) {
                return kind.Tag;
            }
        }
        return std::nullopt;
    }

    const std::string& Name() const { return _baseName; }

private:
    template <typename T>
    static std::shared_ptr<Base> ReadJsonKind(const JsonValue& v)
    {
        auto record = std::make_shared<T>();
        ReadFields(v, *record, TypeKey);
        return record;
    }
    template <typename T>
    static std::shared_ptr<Base> ReadTableKind(BinaryReader& reader)
    {
        return ReadTableRecord<T>(reader);
    }

    bool Add(Kind kind)
    {
        for (const auto& known : _kinds) {
            if (known.Name == kind.Name || known.Type == kind.Type || (kind.Tag && known.Tag == kind.Tag)) {
                return false;
            }
        }
        _kinds.push_back(std::move(kind));
        return true;
    }
    [[nodiscard]] const Kind* FindName(std::string_view name) const
    {
        for (const auto& kind : _kinds) {
            if (kind.Name == name) {
                return &kind;
            }
        }
        return nullptr;
    }

    std::string _baseName;
    std::vector<Kind> _kinds;
};

} // namespace Orv::Core
