/*
 * Turns records into ordered JSON objects and back by handing a writer or a reader to the record's
 * own Fields method, which calls it for each listed member. The member's static type picks the
 * JSON form, and nested records, maps and lists recurse through the same functions. The reader
 * hands the path of each value down with it, so an error can name a spot such as
 * "Towers[2].Level". Lists of shared pointers go through the kind table of their base, matched by
 * KindName when writing and by "$type" when reading.
 */
#pragma once

// The JSON form of the records the game stores for itself (the profiles, the activity record, the
// analytics figures), read and written through the records' field lists. Members are written in list
// order. Reading ignores members the list does not name and checks the type and range of every member it
// reads; an absent member keeps the record's default, or is an error for a record that declares
// `static constexpr bool StoredMembersRequired = true`. A null text, array or object reads as absent.
//
// Beyond the plain `visit(name, field)`, stored lists may use `visit.Set(name, ids)` for a list of ids
// kept each once (a vector in its order, or a std::set in the set's order), and `visit.Named(name, value, Names{})` for a text stored under another name, where
// Names offers `static std::string ToStored(std::string_view)` (empty when it has none) and
// `static std::optional<std::string> FromStored(std::string_view)`.

#include "core/config/RecordFields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Orv::Core {

using StoredJsonValue = nlohmann::ordered_json;

// A stored member that cannot be read: "\"Path\" what is wrong".
class StoredJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Declared early because the function pointers of StoredKind name both visitors before they are
// defined.
class StoredJsonReader;
class StoredJsonWriter;

// One kind of a stored polymorphic record. Lists of pointers to Base find their kinds through
// `StoredKinds(const Base*)`, declared beside the base's kinds.
template <typename Base>
struct StoredKind {
    // Compared with the record's virtual KindName() to choose the entry when writing; the JSON
    // gets TypeName instead.
    std::string_view KindName;
    // What "$type" holds.
    std::string TypeName;
    // The plain base is written without "$type"; an element without one reads as the plain base.
    bool Plain = false;
    // These three pointers hide the concrete type behind Base. Read and Write cast down without a
    // check, so they may only be given a record of the type that this same entry creates.
    std::shared_ptr<Base> (*Create)();
    void (*Read)(Base&, StoredJsonReader&);
    void (*Write)(Base&, StoredJsonWriter&);
};

// T must derive from Base, and kindName has to equal what T::KindName() returns, or writing will
// not find the entry. Only a view of kindName is kept, so its text must outlive the entry. The
// lambdas capture nothing, which is what lets them convert to plain function pointers.
template <typename Base, typename T>
StoredKind<Base> MakeStoredKind(std::string_view kindName, std::string typeName, bool plain = false)
{
    return StoredKind<Base>{kindName, std::move(typeName), plain, [] { return std::shared_ptr<Base>(std::make_shared<T>()); },
                            [](Base& record, StoredJsonReader& visit) { static_cast<T&>(record).Fields(visit); },
                            [](Base& record, StoredJsonWriter& visit) { static_cast<T&>(record).Fields(visit); }};
}

namespace StoredDetail {

// Scalars have no null form, so a stored null is an error for them and not an absence.
// Floating-point types are not covered: they would fall through to the record branch and fail to
// compile there for want of a Fields method.
template <typename T>
inline constexpr bool IsScalar = std::is_same_v<T, bool> || std::is_integral_v<T>;

// A type without the constant simply does not satisfy the concept, so records that accept absent
// members need not declare anything.
template <typename T>
concept MembersRequired = T::StoredMembersRequired;

} // namespace StoredDetail

// Fills one JSON object owned by the caller, which must outlive the writer. Keys appear in the
// order of the calls because ordered_json keeps insertion order; writing a name again replaces its
// value but not its place.
class StoredJsonWriter {
public:
    explicit StoredJsonWriter(StoredJsonValue& object) : _object(object) {}

    template <typename T>
    void operator()(std::string_view name, const T& field)
    {
        _object[std::string(name)] = ToStored(field);
    }
    // Written like any other member, while the reader skips it, so a stored value that differs
    // from the fixed one goes unnoticed.
    template <typename T>
    void Fixed(std::string_view name, const T& value)
    {
        (*this)(name, value);
    }
    void Set(std::string_view name, const std::vector<std::string>& ids) { (*this)(name, ids); }
    void Set(std::string_view name, const std::set<std::string>& ids)
    {
        // The set is walked in its sorted order, so equal sets give equal output whatever order
        // their ids were added in.
        StoredJsonValue list = StoredJsonValue::array();
        for (const auto& id : ids) {
            list.push_back(id);
        }
        _object[std::string(name)] = std::move(list);
    }
    template <typename Names>
    void Named(std::string_view name, const std::string& value, Names)
    {
        const std::string stored = Names::ToStored(value);
        // A value without a stored name becomes null, which the reader takes as absent, so the
        // member then keeps the record's default.
        _object[std::string(name)] = stored.empty() ? StoredJsonValue(nullptr) : StoredJsonValue(stored);
    }

    // Chooses the form at compile time. Special cases come before general ones, as a pair list
    // would otherwise be caught by the vector branch, and a type that matches nothing is taken for
    // a record.
    template <typename T>
    static StoredJsonValue ToStored(const T& value)
    {
        using namespace StoredDetail;
        using namespace FieldTraits;
        if constexpr (IsScalar<T> || std::is_same_v<T, std::string>) {
            return StoredJsonValue(value);
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            return value ? StoredJsonValue(*value) : StoredJsonValue(nullptr);
        } else if constexpr (std::is_same_v<T, std::shared_ptr<std::vector<bool>>>) {
            // Null and an empty list stay distinct: a null pointer is written as null, a pointer
            // to an empty vector as [].
            if (!value) {
                return StoredJsonValue(nullptr);
            }
            StoredJsonValue flags = StoredJsonValue::array();
            for (const bool flag : *value) {
                flags.push_back(flag);
            }
            return flags;
        } else if constexpr (IsMap<T>::value || IsPairList<T>::value) {
            // Keys become member names, so a key repeated in a pair list keeps its first place and
            // its last value: (a,1), (b,2), (a,3) is written as {"a":3,"b":2}.
            StoredJsonValue object = StoredJsonValue::object();
            for (const auto& [key, element] : value) {
                object[key] = ToStored(element);
            }
            return object;
        } else if constexpr (IsVector<T>::value) {
            StoredJsonValue array = StoredJsonValue::array();
            for (const auto& element : value) {
                if constexpr (IsShared<typename T::value_type>::value) {
                    // Null pointers are left out, so the list read back is shorter and later
                    // elements move up.
                    if (element) {
                        array.push_back(KindToStored(*element));
                    }
                } else {
                    array.push_back(ToStored(element));
                }
            }
            return array;
        } else {
            return RecordToStored(value);
        }
    }

    template <typename T>
    static StoredJsonValue RecordToStored(const T& record)
    {
        StoredJsonValue object = StoredJsonValue::object();
        StoredJsonWriter writer(object);
        // One list reads and writes; writing only reads the members.
        const_cast<T&>(record).Fields(writer);
        return object;
    }

    // A polymorphic record: "$type" first (but for the plain base), then its kind's members.
    template <typename Base>
    static StoredJsonValue KindToStored(const Base& record)
    {
        // The null pointer only carries the type that selects the right StoredKinds overload.
        for (const auto& kind : StoredKinds(static_cast<const Base*>(nullptr))) {
            if (kind.KindName == record.KindName()) {
                StoredJsonValue object = StoredJsonValue::object();
                if (!kind.Plain) {
                    object["$type"] = kind.TypeName;
                }
                StoredJsonWriter writer(object);
                kind.Write(const_cast<Base&>(record), writer);
                return object;
            }
        }
        // A kind missing from the table is a programming mistake and not bad data, so this is no
        // StoredJsonError and handlers for that type do not catch it.
        throw std::logic_error("no stored type name for the kind " + std::string(record.KindName()));
    }

private:
    StoredJsonValue& _object;
};

// Reads the members of one JSON object, which must outlive the reader. The first bad member
// throws, and members read before it stay changed, so a caller that needs all or nothing has to
// read into a scratch record.
class StoredJsonReader {
public:
    StoredJsonReader(const StoredJsonValue& object, std::string path, bool required)
        : _object(object), _path(std::move(path)), _required(required)
    {
    }

    template <typename T>
    void operator()(std::string_view name, T& field)
    {
        if (const StoredJsonValue* value = Find(name)) {
            Read(*value, field, Where(name), _required);
        }
    }
    // The stored value is not looked at, and its absence is no error even when members are
    // required.
    template <typename T>
    void Fixed(std::string_view, const T&)
    {
    }
    // Ids join the list each once, after those it holds.
    void Set(std::string_view name, std::vector<std::string>& ids)
    {
        const StoredJsonValue* value = Find(name);
        // Null counts as absent here even when members are required; only a missing name then
        // fails.
        if (value == nullptr || value->is_null()) {
            return;
        }
        const std::string where = Where(name);
        if (!value->is_array()) {
            Fail(where, "is not an array");
        }
        for (const auto& element : *value) {
            if (!element.is_string()) {
                Fail(where, "holds an element that is not a text");
            }
            const auto& id = element.get_ref<const std::string&>();
            // With "a" and "b" already held, a stored ["b","c","c"] gives a, b, c. The search is
            // linear, so the cost grows with the square of the list's length.
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
                ids.push_back(id);
            }
        }
    }
    void Set(std::string_view name, std::set<std::string>& ids)
    {
        // Reading into a temporary list first leaves the set untouched when an element turns out
        // to be bad.
        std::vector<std::string> read;
        Set(name, read);
        ids.insert(read.begin(), read.end());
    }
    template <typename Names>
    void Named(std::string_view name, std::string& value, Names)
    {
        const StoredJsonValue* stored = Find(name);
        if (stored == nullptr || stored->is_null()) {
            return;
        }
        const std::string where = Where(name);
        if (!stored->is_string()) {
            Fail(where, "is not a text");
        }
        auto known = Names::FromStored(stored->get_ref<const std::string&>());
        if (!known) {
            Fail(where, "names an unknown kind \"" + stored->get<std::string>() + "\"");
        }
        value = std::move(*known);
    }

    // Reads a whole stored object into `record`.
    template <typename T>
    static void ReadRecord(const StoredJsonValue& value, T& record, const std::string& where)
    {
        if (!value.is_object()) {
            Fail(where, "is not an object");
        }
        // Strictness depends on T alone, so a record nested in a strict one may still accept
        // absent members, and the other way round.
        StoredJsonReader reader(value, where, StoredDetail::MembersRequired<T>);
        record.Fields(reader);
    }

    [[noreturn]] static void Fail(const std::string& where, const std::string& what)
    {
        // An empty path stands for the outermost record: the text is then "the record is not an
        // object", where a path "Level" would give "\"Level\" is not a whole number".
        throw StoredJsonError(where.empty() ? "the record " + what : "\"" + where + "\" " + what);
    }

private:
    // The member, or null when it is absent (or null where null means absent); absent and required fails.
    [[nodiscard]] const StoredJsonValue* Find(std::string_view name) const
    {
        auto it = _object.find(name);
        if (it == _object.end()) {
            if (_required) {
                throw StoredJsonError("missing \"" + Where(name) + "\"");
            }
            return nullptr;
        }
        // A stored null is handed back as a value too; the callers decide what it means.
        return &*it;
    }
    std::string Where(std::string_view name) const
    {
        return _path.empty() ? std::string(name) : _path + "." + std::string(name);
    }

    template <typename T>
    static void Read(const StoredJsonValue& value, T& out, const std::string& where, bool required)
    {
        using namespace StoredDetail;
        using namespace FieldTraits;
        // Null leaves the field as it was, except that an optional text is cleared. Scalars, and
        // members of records that require them, go on to the type checks below, where null fails.
        if (value.is_null() && !required && !IsScalar<T>) {
            if constexpr (std::is_same_v<T, std::optional<std::string>>) {
                out.reset();
            }
            return;
        }
        if constexpr (std::is_same_v<T, bool>) {
            if (!value.is_boolean()) {
                Fail(where, "is not true or false");
            }
            out = value.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            out = ReadInteger<T>(value, where);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!value.is_string()) {
                Fail(where, "is not a text");
            }
            out = value.get<std::string>();
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            if (!value.is_string()) {
                Fail(where, "is not a text or null");
            }
            out = value.get<std::string>();
        } else if constexpr (std::is_same_v<T, std::shared_ptr<std::vector<bool>>>) {
            if (!value.is_array()) {
                Fail(where, "is not an array");
            }
            // A new vector replaces the old pointer, so another owner of the earlier vector does
            // not see its flags change.
            out = std::make_shared<std::vector<bool>>();
            for (const auto& flag : value) {
                if (!flag.is_boolean()) {
                    Fail(where, "holds an element that is not true or false");
                }
                out->push_back(flag.get<bool>());
            }
        } else if constexpr (IsMap<T>::value || IsPairList<T>::value) {
            if (!value.is_object()) {
                Fail(where, "is not an object");
            }
            // The map is not cleared first, so default entries that the JSON does not name stay:
            // reading {"b":5} over a=1, b=2 gives a=1, b=5.
            for (const auto& [key, element] : value.items()) {
                // Each entry starts from its type's own default and not from the entry it
                // replaces, so members absent inside it do not keep the replaced entry's values.
                typename T::value_type::second_type entry{};
                Read(element, entry, where + "." + key, required);
                if constexpr (IsMap<T>::value) {
                    out.insert_or_assign(key, std::move(entry));
                } else {
                    // A known key keeps its position in the pair list, and a new one goes to the
                    // end.
                    auto known = std::find_if(out.begin(), out.end(), [&](const auto& pair) { return pair.first == key; });
                    if (known != out.end()) {
                        known->second = std::move(entry);
                    } else {
                        out.emplace_back(key, std::move(entry));
                    }
                }
            }
        } else if constexpr (IsVector<T>::value) {
            if (!value.is_array()) {
                Fail(where, "is not an array");
            }
            // Unlike a map, a list is replaced whole, so default elements do not survive.
            out.clear();
            for (std::size_t i = 0; i < value.size(); ++i) {
                const std::string at = where + "[" + std::to_string(i) + "]";
                if constexpr (IsShared<typename T::value_type>::value) {
                    out.push_back(ReadKind<typename T::value_type::element_type>(value[i], at));
                } else {
                    // Elements must be records, which is why lists of ids go through Set. Calling
                    // ReadRecord directly also makes a null element an error instead of a default
                    // element.
                    typename T::value_type element{};
                    ReadRecord(value[i], element, at);
                    out.push_back(std::move(element));
                }
            }
        } else {
            // The nested record is filled in place, so its absent members keep what the enclosing
            // record's defaults gave them.
            ReadRecord(value, out, where);
        }
    }

    template <typename T>
    static T ReadInteger(const StoredJsonValue& value, const std::string& where)
    {
        // True for signed and unsigned numbers alike, but not for 3.0, which the parser holds as
        // floating point.
        if (!value.is_number_integer()) {
            Fail(where, "is not a whole number");
        }
        // The parser holds non-negative numbers as unsigned. Comparing them in 64 unsigned bits
        // before the cast stops a wrap: for an int32, 3000000000 is above 2147483647 and fails
        // instead of turning negative.
        if (value.is_number_unsigned()) {
            if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                Fail(where, "is out of range");
            }
            return static_cast<T>(value.get<std::uint64_t>());
        }
        const auto wide = value.get<std::int64_t>();
        if (wide < std::numeric_limits<T>::min() || wide > std::numeric_limits<T>::max()) {
            Fail(where, "is out of range");
        }
        return static_cast<T>(wide);
    }

    // "$type", when present, leads the members and names one of the base's kinds.
    template <typename Base>
    static std::shared_ptr<Base> ReadKind(const StoredJsonValue& value, const std::string& where)
    {
        if (!value.is_object()) {
            Fail(where, "is not an object");
        }
        // Held in a local for the whole call, since kind will point to one of its elements.
        const auto kinds = StoredKinds(static_cast<const Base*>(nullptr));
        const StoredKind<Base>* kind = nullptr;
        const auto type = value.find("$type");
        if (type == value.end()) {
            kind = &*std::find_if(kinds.begin(), kinds.end(), [](const auto& k) { return k.Plain; });
        } else {
            // Members keep their stored order in ordered_json, so this is a true test of position:
            // {"Level":1,"$type":"X"} is refused.
            if (type != value.begin()) {
                Fail(where, "has \"$type\" after other members");
            }
            if (!type->is_string()) {
                Fail(where + ".$type", "is not a text");
            }
            // Type names have to differ within a base: the loop does not stop at a match, so the
            // last of two equal names would win.
            for (const auto& known : kinds) {
                if (known.TypeName == type->get_ref<const std::string&>()) {
                    kind = &known;
                }
            }
            if (kind == nullptr) {
                Fail(where + ".$type", "names an unknown kind \"" + type->get<std::string>() + "\"");
            }
        }
        auto record = kind->Create();
        // Members of a kind may be absent, as required is false here, while records nested in it
        // still follow their own setting. "$type" needs no handling because members that the field
        // list does not name are ignored.
        StoredJsonReader reader(value, where, false);
        kind->Read(*record, reader);
        return record;
    }

    const StoredJsonValue& _object;
    // Where this object sits, counted from the outermost record; it serves error texts only.
    std::string _path;
    // Makes a missing member an error, and is passed on to Read, where it stops null from being
    // taken as absent.
    bool _required;
};

} // namespace Orv::Core
