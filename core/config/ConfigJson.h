#pragma once

#include "core/config/ConfigError.h"
#include "core/config/RecordFields.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace Orv::Core {

class JsonObject;

// One load of a configuration asset and everything it references. Sub-assets named by address are read
// through the file source once per address and type, so two references to one address share one record.
class ConfigJsonContext {
public:
    // Returns the parsed document at an address; throws when there is none.
    using Source = std::function<nlohmann::json(const std::string& address)>;

    explicit ConfigJsonContext(Source source) : _source(std::move(source)) {}

    nlohmann::json Fetch(const std::string& address) const { return _source(address); }

    template <typename T>
    std::shared_ptr<T> LoadAsset(const std::string& address);

    // Reads a whole document as the root record T.
    template <typename T>
    std::shared_ptr<T> ReadDocument(const nlohmann::json& document, const std::string& file);

private:
    Source _source;
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> _loaded;
    std::set<std::pair<std::string, std::type_index>> _loading;
};

// A JSON value with the place it came from, for errors that point at it.
struct JsonValue {
    const nlohmann::json& Value;
    ConfigJsonContext& Context;
    const std::string& File;
    std::string Path;

    [[noreturn]] void Fail(std::string_view what) const;
    std::string TypeName() const { return Value.type_name(); }
};

// Strict readers: a value of the wrong JSON type is an error, never a silent conversion.
void ReadValue(const JsonValue& v, bool& out);
void ReadValue(const JsonValue& v, std::int32_t& out);
void ReadValue(const JsonValue& v, std::uint32_t& out);
void ReadValue(const JsonValue& v, float& out);
void ReadValue(const JsonValue& v, std::string& out);
void ReadValue(const JsonValue& v, glm::vec2& out);
void ReadValue(const JsonValue& v, glm::vec3& out);
void ReadValue(const JsonValue& v, glm::vec4& out);

class JsonFieldReader;

// A record reads its members from an object through its field list.
template <typename T>
concept JsonRecord = requires(T& record, JsonFieldReader& visit) { record.Fields(visit); };

// A record kept as raw JSON until its own area reads it: `void ReadRawJson(const JsonValue&)` checks the
// value is of the JSON type its file holds and keeps it.
template <typename T>
concept JsonRaw = requires(T& record, const JsonValue& v) { record.ReadRawJson(v); };

// A polymorphic or special type offers `static std::shared_ptr<T> FromJson(const JsonValue&)`.
template <typename T>
concept JsonFactory = requires(const JsonValue& v) {
    { T::FromJson(v) } -> std::convertible_to<std::shared_ptr<T>>;
};

// A base with kinds offers `static const RecordKinds<T>& Kinds()`, read by "$type".
template <typename T>
concept JsonKindsBase = requires(const JsonValue& v) {
    { T::Kinds().ReadJson(v) } -> std::convertible_to<std::shared_ptr<T>>;
};

// An enumeration offers `bool ParseEnum(std::string_view, E&)` found by lookup.
template <typename E>
    requires std::is_enum_v<E>
void ReadValue(const JsonValue& v, E& out);

template <JsonRecord T>
void ReadValue(const JsonValue& v, T& out);

template <JsonRaw T>
void ReadValue(const JsonValue& v, T& out)
{
    out.ReadRawJson(v);
}

// One flag per element; std::vector<bool> has no element references, so it has a reader of its own.
void ReadValue(const JsonValue& v, std::shared_ptr<std::vector<bool>>& out);

template <typename T>
void ReadValue(const JsonValue& v, std::vector<T>& out);

template <typename T>
void ReadValue(const JsonValue& v, std::optional<T>& out);

template <typename T>
void ReadValue(const JsonValue& v, std::shared_ptr<T>& out);

// The members of one JSON object; every member must be consumed by a field or Done() fails, so a misspelt
// key in the content is an error rather than a silent default. Keys are kept as views: they are the
// field lists' literals.
class JsonObject {
public:
    JsonObject(const JsonValue& value);

    template <typename T>
    void Field(std::string_view key, T& out)
    {
        _consumed.push_back(key);
        auto it = _value.Value.find(key);
        if (it == _value.Value.end()) {
            return;
        }
        ++_found;
        ReadValue(JsonValue{*it, _value.Context, _value.File, _value.Path + "." + std::string(key)}, out);
    }

    // Keys other than the record's fields (the kind marker, say).
    void Allow(std::string_view key)
    {
        _consumed.push_back(key);
        _found += _value.Value.contains(key) ? 1 : 0;
    }
    void Done() const;

    const JsonValue& Value() const { return _value; }

private:
    JsonValue _value;
    std::vector<std::string_view> _consumed;
    std::size_t _found = 0;
};

// Reads a record's field list from one object; members fixed by the record's kind are not configured.
class JsonFieldReader {
public:
    explicit JsonFieldReader(JsonObject& object) : _object(object) {}

    template <typename T>
    void operator()(std::string_view key, T& field)
    {
        _object.Field(key, field);
    }
    void Fixed(std::string_view, bool) {}

private:
    JsonObject& _object;
};

// Reads a whole object as the record `out`; members the object lacks keep the record's defaults.
template <JsonRecord T>
void ReadFields(const JsonValue& v, T& out, std::string_view allowedKey = {})
{
    JsonObject object(v);
    if (!allowedKey.empty()) {
        object.Allow(allowedKey);
    }
    JsonFieldReader reader(object);
    out.Fields(reader);
    object.Done();
}

// Polymorphic records name their kind in "$type"; the registry maps names to readers.
inline constexpr std::string_view TypeKey = "$type";

// ---- implementation of the templates ----

template <typename E>
    requires std::is_enum_v<E>
void ReadValue(const JsonValue& v, E& out)
{
    if (v.Value.is_string()) {
        if (!ParseEnum(v.Value.get_ref<const std::string&>(), out)) {
            v.Fail("unknown value \"" + v.Value.get<std::string>() + "\"");
        }
        return;
    }
    v.Fail("expected the name of a value, got " + v.TypeName());
}

template <JsonRecord T>
void ReadValue(const JsonValue& v, T& out)
{
    ReadFields(v, out);
}

template <typename T>
void ReadValue(const JsonValue& v, std::vector<T>& out)
{
    if (v.Value.is_null()) {
        out.clear();
        return;
    }
    if (!v.Value.is_array()) {
        v.Fail("expected an array, got " + v.TypeName());
    }
    out.clear();
    out.reserve(v.Value.size());
    for (std::size_t i = 0; i < v.Value.size(); ++i) {
        T element{};
        ReadValue(JsonValue{v.Value[i], v.Context, v.File, v.Path + "[" + std::to_string(i) + "]"}, element);
        out.push_back(std::move(element));
    }
}

template <typename T>
void ReadValue(const JsonValue& v, std::optional<T>& out)
{
    if (v.Value.is_null()) {
        out.reset();
        return;
    }
    T value{};
    ReadValue(v, value);
    out = std::move(value);
}

template <typename T>
void ReadValue(const JsonValue& v, std::shared_ptr<T>& out)
{
    if (v.Value.is_null()) {
        out = nullptr;
        return;
    }
    if constexpr (JsonFactory<T>) {
        out = T::FromJson(v);
    } else if constexpr (JsonKindsBase<T>) {
        out = T::Kinds().ReadJson(v);
    } else {
        if (v.Value.is_string()) {
            // A reference to another configuration asset by its address.
            out = v.Context.template LoadAsset<T>(v.Value.get<std::string>());
            return;
        }
        auto record = std::make_shared<T>();
        ReadValue(v, *record);
        out = std::move(record);
    }
}

template <typename T>
std::shared_ptr<T> ConfigJsonContext::ReadDocument(const nlohmann::json& document, const std::string& file)
{
    std::shared_ptr<T> record;
    ReadValue(JsonValue{document, *this, file, "$"}, record);
    if (!record) {
        throw ConfigError(file + ": $: the document is null");
    }
    return record;
}

template <typename T>
std::shared_ptr<T> ConfigJsonContext::LoadAsset(const std::string& address)
{
    auto key = std::make_pair(address, std::type_index(typeid(T)));
    if (auto it = _loaded.find(key); it != _loaded.end()) {
        return std::static_pointer_cast<T>(it->second);
    }
    if (!_loading.insert(key).second) {
        throw ConfigError(address + ": $: the asset references itself");
    }
    auto document = Fetch(address);
    if (document.is_string()) {
        throw ConfigError(address + ": $: an asset cannot be only a reference");
    }
    auto record = ReadDocument<T>(document, address);
    _loading.erase(key);
    _loaded.emplace(key, record);
    return record;
}

} // namespace Orv::Core
