/*
 * Fills fields from a parsed JSON document, driven by the objects' own field visits. A stack of
 * frames tracks the current node, its path and the names asked for so far; nested values push a
 * frame, visit and pop it. Problems are added to a shared error list and reading goes on, so one
 * pass can report several mistakes. An absent field keeps its value, and so does a simple one of
 * the wrong type. References are queued as pending entries, to be resolved after the objects they
 * name exist.
 */
#include "engine/serialize/JsonReader.h"

#include "engine/core/MathUtil.h"
#include "engine/serialize/CallList.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace Engine::Serialize {

using nlohmann::json;

namespace {
// Returns a phrase with its article, ready to follow "found" in a message. Signed and unsigned
// integers share one phrase because the parser stores non-negative numbers as unsigned.
const char* KindOf(const json& node)
{
    switch (node.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    case json::value_t::number_float: return "a number";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    default: return "something else";
    }
}

// Reads two hex digits per channel and writes the result only when the whole text is valid.
// "#FF8000" gives 255, 128 and 0, so red 1, green about 0.502, blue 0, with alpha left at 1. The
// nine-character form supplies alpha as a fourth pair.
bool ParseHexColor(const std::string& text, Engine::Scene::Color& out)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    float channels[4] = {0, 0, 0, 1};
    // The bound stops after three pairs for 7 characters, since 3 * 2 + 1 is not below 7, and
    // after four pairs for 9, so channels is never overrun.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned value = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            const char c = text[1 + i * 2 + k];
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        channels[i] = static_cast<float>(value) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}
} // namespace

JsonReader::JsonReader(std::string file, std::vector<std::string>& errors, std::vector<PendingReference>* references)
    : _file(std::move(file)), _errors(errors), _references(references)
{
}

// Gives lines such as "a.json: /speed: expected a number, found a string". The document root has
// an empty pointer and is shown as "/".
void JsonReader::Error(const std::string& pointer, std::string_view message)
{
    _errors.push_back(fmt::format("{}: {}: {}", _file, pointer.empty() ? "/" : pointer, message));
}

// Entry point for one object of the document. Names in `reserved` are keys that the caller handles
// itself, so they are not reported as unknown.
void JsonReader::ReadObject(const json& node, const std::string& pointer, const std::function<void(FieldVisitor&)>& visit,
                            std::initializer_list<std::string_view> reserved)
{
    if (!node.is_object()) {
        Error(pointer, fmt::format("expected an object, found {}", KindOf(node)));
        return;
    }
    _frames.push_back(Frame{&node, pointer, false, {}});
    visit(*this);
    // Must follow the visit, because the list of visited names is filled while the fields are
    // read.
    CheckUnknown(_frames.back(), reserved);
    _frames.pop_back();
}

void JsonReader::CheckUnknown(const Frame& frame, std::initializer_list<std::string_view> reserved)
{
    if (_ignoreUnknown || frame.Element || !frame.Node->is_object()) {
        return;
    }
    for (const auto& [key, value] : frame.Node->items()) {
        if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) {
            continue;
        }
        if (std::find(frame.Visited.begin(), frame.Visited.end(), key) == frame.Visited.end()) {
            Error(frame.Pointer + "/" + key, "unknown field");
        }
    }
}

// Looks up a field in the innermost frame and sets `pointer` to its path for error messages. Null
// means there is nothing to read, and callers then leave their value alone. An empty name returns
// the frame's own node, which is how array elements are read.
const json* JsonReader::Field(std::string_view name, std::string& pointer)
{
    if (_frames.empty()) {
        return nullptr;
    }
    Frame& frame = _frames.back();
    if (name.empty()) {
        pointer = frame.Pointer;
        return frame.Node;
    }
    pointer = frame.Pointer + "/" + std::string(name);
    if (!frame.Node->is_object()) {
        return nullptr;
    }
    // Recorded before the lookup and before any type check, so a known field with a bad value
    // gives its own error and not an "unknown field" as well.
    frame.Visited.emplace_back(name);
    const auto it = frame.Node->find(name);
    return it != frame.Node->end() ? &*it : nullptr;
}

void JsonReader::Value(std::string_view name, bool& value)
{
    std::string pointer;
    if (const json* node = Field(name, pointer)) {
        if (node->is_boolean()) {
            value = node->get<bool>();
        } else {
            Error(pointer, fmt::format("expected a boolean, found {}", KindOf(*node)));
        }
    }
}

void JsonReader::Value(std::string_view name, std::int32_t& value)
{
    std::int64_t wide = value;
    std::string pointer;
    if (const json* node = Field(name, pointer)) {
        // A number written as 3.0 is stored as floating point and is rejected here, even though
        // its value is whole.
        if (!node->is_number_integer()) {
            Error(pointer, fmt::format("expected an integer, found {}", KindOf(*node)));
            return;
        }
        // An unsigned value past the signed range must not come back negative.
        const bool tooLarge = node->is_number_unsigned() &&
                              node->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
        // Read as signed, 18446744073709551615 would become -1 and pass the range check. The
        // largest 64-bit value takes its place so that the check below fails.
        wide = tooLarge ? std::numeric_limits<std::int64_t>::max() : node->get<std::int64_t>();
        if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) {
            Error(pointer, "integer out of range");
            return;
        }
        value = static_cast<std::int32_t>(wide);
    }
}

void JsonReader::Value(std::string_view name, std::int64_t& value)
{
    std::string pointer;
    if (const json* node = Field(name, pointer)) {
        if (node->is_number_integer()) {
            value = node->get<std::int64_t>();
        } else {
            Error(pointer, fmt::format("expected an integer, found {}", KindOf(*node)));
        }
    }
}

void JsonReader::Value(std::string_view name, float& value)
{
    std::string pointer;
    if (const json* node = Field(name, pointer)) {
        // Integers count as numbers too, so 5 is accepted for a float field.
        if (node->is_number()) {
            value = node->get<float>();
        } else {
            Error(pointer, fmt::format("expected a number, found {}", KindOf(*node)));
        }
    }
}

void JsonReader::Value(std::string_view name, double& value)
{
    std::string pointer;
    if (const json* node = Field(name, pointer)) {
        if (node->is_number()) {
            value = node->get<double>();
        } else {
            Error(pointer, fmt::format("expected a number, found {}", KindOf(*node)));
        }
    }
}

void JsonReader::Value(std::string_view name, std::string& value)
{
    std::string pointer;
    if (const json* node = Field(name, pointer)) {
        if (node->is_string()) {
            value = node->get<std::string>();
        } else if (node->is_null()) {
            value.clear();
        } else {
            Error(pointer, fmt::format("expected a string, found {}", KindOf(*node)));
        }
    }
}

// Reads `count` numbers, at most four, from an array of exactly that length or from an object
// keyed by axis. Values are gathered in a local array and copied out at the end, so a failed read
// leaves `out` untouched.
bool JsonReader::ReadFloats(const json& node, const std::string& pointer, float* out, std::size_t count,
                            std::string_view what)
{
    static constexpr const char* Axes[] = {"x", "y", "z", "w"};
    // Starts from the current values so that an object may name just some axes: {"y": 2} applied
    // to (1, 5, 3) gives (1, 2, 3). The count tests keep it from reading past a shorter `out`.
    float values[4] = {out[0], count > 1 ? out[1] : 0.0f, count > 2 ? out[2] : 0.0f, count > 3 ? out[3] : 0.0f};
    if (node.is_array() && node.size() == count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!node[i].is_number()) {
                Error(pointer, fmt::format("expected {} of {} numbers", what, count));
                return false;
            }
            values[i] = node[i].get<float>();
        }
    } else if (node.is_object()) {
        for (const auto& [key, v] : node.items()) {
            // The search covers the first `count` axes, so "z" is an error for a two-component
            // vector.
            const auto* axis = std::find_if(std::begin(Axes), std::begin(Axes) + count, [&](const char* a) { return key == a; });
            if (axis == std::begin(Axes) + count || !v.is_number()) {
                Error(pointer + "/" + key, fmt::format("not a component of {}", what));
                return false;
            }
            values[axis - std::begin(Axes)] = v.get<float>();
        }
    } else {
        Error(pointer, fmt::format("expected {} of {} numbers, found {}", what, count, KindOf(node)));
        return false;
    }
    std::copy(values, values + count, out);
    return true;
}

void JsonReader::Value(std::string_view name, glm::vec2& value)
{
    std::string pointer;
    if (const json* node = Field(name, pointer)) {
        // Passing the address of x relies on the vector's components lying next to each other in
        // memory.
        ReadFloats(*node, pointer, &value.x, 2, "a vector");
    }
}

void JsonReader::Value(std::string_view name, glm::vec3& value)
{
    std::string pointer;
    if (const json* node = Field(name, pointer)) {
        ReadFloats(*node, pointer, &value.x, 3, "a vector");
    }
}

void JsonReader::Value(std::string_view name, glm::vec4& value)
{
    std::string pointer;
    if (const json* node = Field(name, pointer)) {
        ReadFloats(*node, pointer, &value.x, 4, "a vector");
    }
}

void JsonReader::Value(std::string_view name, glm::quat& value)
{
    std::string pointer;
    const json* node = Field(name, pointer);
    if (node == nullptr) {
        return;
    }
    // Three numbers are Euler degrees, four a quaternion x, y, z, w.
    if (node->is_array() && node->size() == 3) {
        glm::vec3 euler{0.0f};
        if (ReadFloats(*node, pointer, &euler.x, 3, "Euler angles")) {
            value = Engine::Core::MathUtil::Euler(euler);
        }
        return;
    }
    // Copied out by name so that the order is x, y, z, w whatever the quaternion's memory layout.
    float q[4] = {value.x, value.y, value.z, value.w};
    if (ReadFloats(*node, pointer, q, 4, "a rotation")) {
        // The constructor takes w first, hence q[3] in front. Normalizing lets a document give any
        // scale: [0, 0, 0, 2] becomes the identity rotation.
        value = glm::normalize(glm::quat(q[3], q[0], q[1], q[2]));
    }
}

void JsonReader::Value(std::string_view name, Engine::Scene::Color& value)
{
    std::string pointer;
    const json* node = Field(name, pointer);
    if (node == nullptr) {
        return;
    }
    if (node->is_string()) {
        if (!ParseHexColor(node->get<std::string>(), value)) {
            Error(pointer, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        }
        return;
    }
    float c[4] = {value.r, value.g, value.b, 1.0f};
    // Three numbers mean an opaque colour: alpha becomes 1 even if the field held another value.
    if (node->is_array() && node->size() == 3) {
        if (ReadFloats(*node, pointer, c, 3, "a colour")) {
            value = {c[0], c[1], c[2], 1.0f};
        }
        return;
    }
    // The object form may leave out components, so alpha has to start from the current value here
    // and not from 1.
    c[3] = value.a;
    if (ReadFloats(*node, pointer, c, 4, "a colour")) {
        value = {c[0], c[1], c[2], c[3]};
    }
}

void JsonReader::EnumValue(std::string_view name, std::int64_t& value, const EnumInfo& info)
{
    std::string pointer;
    const json* node = Field(name, pointer);
    if (node == nullptr) {
        return;
    }
    if (node->is_string()) {
        const auto text = node->get<std::string>();
        // An unknown name is an error and keeps the old value. The message names the enum so that
        // the author of the document can look up the valid names.
        if (const auto* v = info.ValueOf(text)) {
            value = *v;
        } else {
            Error(pointer, fmt::format("'{}' is not a value of {}", text, info.Name));
        }
    } else if (node->is_number_integer()) {
        value = node->get<std::int64_t>();
    } else {
        Error(pointer, fmt::format("expected a name of {}, found {}", info.Name, KindOf(*node)));
    }
}

void JsonReader::Record(std::string_view name, RecordAccess& record)
{
    std::string pointer;
    const json* node = Field(name, pointer);
    if (node == nullptr) {
        return;
    }
    if (!node->is_object()) {
        Error(pointer, fmt::format("expected an object, found {}", KindOf(*node)));
        return;
    }
    // The nested object gets its own frame, so its visited names are checked against its own keys
    // and not the parent's. For an array element this frame refers to the same node as the
    // element's frame.
    _frames.push_back(Frame{node, pointer, false, {}});
    record.VisitFields(*this);
    CheckUnknown(_frames.back(), {});
    _frames.pop_back();
}

void JsonReader::Array(std::string_view name, ArrayAccess& array)
{
    std::string pointer;
    const json* node = Field(name, pointer);
    if (node == nullptr) {
        return;
    }
    // Null empties the array, while an absent field leaves it as it was.
    if (node->is_null()) {
        array.Resize(0);
        return;
    }
    if (!node->is_array()) {
        Error(pointer, fmt::format("expected an array, found {}", KindOf(*node)));
        return;
    }
    // Sized once before any element is read, because references inside the elements are queued
    // with the address of their field, and a later resize could move them. Elements that already
    // existed keep the fields the document leaves out.
    array.Resize(node->size());
    for (std::size_t i = 0; i < node->size(); ++i) {
        _frames.push_back(Frame{&(*node)[i], pointer + "/" + std::to_string(i), true, {}});
        array.VisitElement(i, *this);
        _frames.pop_back();
    }
}

void JsonReader::Polymorphic(std::string_view name, PolymorphicAccess& value)
{
    std::string pointer;
    const json* node = Field(name, pointer);
    if (node == nullptr) {
        return;
    }
    if (node->is_null()) {
        value.Clear();
        return;
    }
    // For a node that is not an object, end() stands in, and the test below rejects it before
    // `kind` is dereferenced.
    const auto kind = node->is_object() ? node->find("$type") : node->end();
    if (!node->is_object() || kind == node->end() || !kind->is_string()) {
        Error(pointer, fmt::format("expected an object with a \"$type\" of {}", value.BaseName()));
        return;
    }
    // A new object is created even if the field already holds one, so fields missing from the
    // document take the new object's defaults and not the old object's values.
    if (!value.Create(kind->get<std::string>())) {
        Error(pointer + "/$type", fmt::format("'{}' is not a kind of {}", kind->get<std::string>(), value.BaseName()));
        return;
    }
    _frames.push_back(Frame{node, pointer, false, {}});
    value.VisitFields(*this);
    // "$type" was read here and not by a field visit, so it has to be reserved or it would be
    // reported as unknown.
    CheckUnknown(_frames.back(), {"$type"});
    _frames.pop_back();
}

// Queues a reference given as a path string or as {"$external": n}. The callers pass either
// `field` or `setCallTarget`, and the other is null. The path is copied, so the entry does not
// depend on the JSON node, but the field it will set must stay where it is until then.
void JsonReader::DeferReference(const json& node, const std::string& pointer, std::unique_ptr<ReferenceAccess> field,
                                std::function<void(Engine::Scene::GameObject*)> setCallTarget)
{
    PendingReference pending;
    // Keeps the file and path with the entry, so that a failure while resolving can still name the
    // place in the document.
    pending.Location = fmt::format("{}: {}", _file, pointer);
    if (node.is_string()) {
        pending.Path = node.get<std::string>();
    } else if (node.is_object() && node.contains("$external") && node["$external"].is_number_integer()) {
        pending.External = node["$external"].get<int>();
    } else {
        Error(pointer, fmt::format("expected a reference path, found {}", KindOf(node)));
        return;
    }
    // A reader created without a reference list can still read documents whose references are all
    // null or absent, since those never get here.
    if (_references == nullptr) {
        Error(pointer, "references cannot be read here");
        return;
    }
    pending.Field = std::move(field);
    pending.SetCallTarget = std::move(setCallTarget);
    _references->push_back(std::move(pending));
}

void JsonReader::Reference(std::string_view name, ReferenceAccess& reference)
{
    std::string pointer;
    const json* node = Field(name, pointer);
    if (node == nullptr) {
        return;
    }
    // Null needs no lookup, so the field is cleared at once.
    if (node->is_null()) {
        reference.Set(nullptr);
        return;
    }
    // The adapter passed in lives on the caller's stack and is gone by the time references are
    // resolved. The clone binds to the field itself.
    DeferReference(*node, pointer, reference.Clone(), nullptr);
}

void JsonReader::Address(std::string_view name, AssetAddress& address)
{
    std::string pointer;
    if (const json* node = Field(name, pointer)) {
        if (node->is_string()) {
            address.Address = node->get<std::string>();
        } else if (node->is_null()) {
            address.Address.clear();
        } else {
            Error(pointer, fmt::format("expected an address, found {}", KindOf(*node)));
        }
    }
}

// Replaces the whole list with the calls in the document. An entry that does not match a
// registered component type, method and argument is reported and skipped, and the rest are still
// read.
void JsonReader::Calls(std::string_view name, CallList& calls)
{
    std::string pointer;
    const json* node = Field(name, pointer);
    if (node == nullptr) {
        return;
    }
    if (!node->is_array()) {
        Error(pointer, fmt::format("expected an array of calls, found {}", KindOf(*node)));
        return;
    }
    calls.Bound().clear();
    calls.Bound().reserve(node->size());
    for (std::size_t i = 0; i < node->size(); ++i) {
        const json& entry = (*node)[i];
        const std::string at = pointer + "/" + std::to_string(i);
        // The contains tests come first because operator[] on a const JSON object requires the key
        // to exist.
        if (!entry.is_object() || !entry.contains("component") || !entry.contains("method") ||
            !entry["component"].is_string() || !entry["method"].is_string()) {
            Error(at, "expected a call with \"target\", \"component\" and \"method\"");
            continue;
        }
        // A stray key is reported, but the entry is still bound if the rest of it is valid.
        for (const auto& [key, v] : entry.items()) {
            if (key != "target" && key != "component" && key != "method" && key != "argument") {
                Error(at + "/" + key, "unknown field");
            }
        }
        BoundCall call;
        call.Component = entry["component"].get<std::string>();
        call.Method = entry["method"].get<std::string>();
        const ComponentType* type = TypeRegistry::FindComponent(call.Component);
        const MethodInfo* method = type != nullptr ? type->FindMethod(call.Method) : nullptr;
        if (type == nullptr) {
            Error(at + "/component", fmt::format("unknown component type '{}'", call.Component));
            continue;
        }
        if (method == nullptr) {
            Error(at + "/method", fmt::format("{} has no method '{}' callable by name", call.Component, call.Method));
            continue;
        }
        const json* argument = entry.contains("argument") ? &entry["argument"] : nullptr;
        bool fits = true;
        // Checks the argument against the kind the method declares. A method without one accepts a
        // missing or null argument, Float also takes integers, and Int refuses 2.0.
        switch (method->Kind) {
        case ArgumentKind::None: fits = argument == nullptr || argument->is_null(); break;
        case ArgumentKind::String:
            fits = argument != nullptr && argument->is_string();
            if (fits) {
                call.Argument = argument->get<std::string>();
            }
            break;
        case ArgumentKind::Float:
            fits = argument != nullptr && argument->is_number();
            if (fits) {
                call.Argument = argument->get<float>();
            }
            break;
        case ArgumentKind::Int:
            fits = argument != nullptr && argument->is_number_integer();
            if (fits) {
                call.Argument = argument->get<int>();
            }
            break;
        }
        if (!fits) {
            Error(at + "/argument", fmt::format("the argument does not fit {}.{}", call.Component, call.Method));
            continue;
        }
        calls.Bound().push_back(std::move(call));
        if (entry.contains("target") && !entry["target"].is_null()) {
            // Taken from the list and not from i, since skipped entries shift the positions: if
            // entry 0 is rejected, entry 1 of the document is call 0.
            const std::size_t index = calls.Bound().size() - 1;
            CallList* list = &calls;
            // The target is set later through the list and index, so the list must keep its
            // address and order until references are resolved. A missing or null target queues
            // nothing.
            DeferReference(entry["target"], at + "/target", nullptr,
                           [list, index](Engine::Scene::GameObject* object) { list->Bound()[index].Target.Reset(object); });
        }
    }
}

void JsonReader::Injected(std::string_view name, InjectAccess&)
{
    std::string pointer;
    // Any value in the document is an error, even null. Looking the field up also marks it as
    // visited, so it is not reported a second time as unknown.
    if (Field(name, pointer) != nullptr) {
        Error(pointer, "an injected field is filled by the installer, not by the document");
    }
}

} // namespace Engine::Serialize
