/*
 * Turns the fields named by a visitor callback into JSON, writing each into the node on top of a
 * stack of nodes being filled. WriteObject pushes the first node; Record, Array and Polymorphic
 * push a nested one around their own callbacks and pop it afterwards. The stack holds raw pointers
 * into the document, so a node on it must not move while its fields are visited.
 */
#include "engine/serialize/JsonWriter.h"

#include "engine/serialize/CallList.h"

namespace Engine::Serialize {

using nlohmann::json;

JsonWriter::JsonWriter(ReferenceEncoder encodeReference) : _encode(std::move(encodeReference)) {}

void JsonWriter::WriteObject(json& target, const std::function<void(FieldVisitor&)>& visit)
{
    // An existing object is kept, so members the caller set beforehand survive: the tree writer
    // puts "name" or "type" in first and then adds the fields here. Anything else, such as a fresh
    // null, is replaced.
    if (!target.is_object()) {
        target = json::object();
    }
    _frames.push_back(&target);
    visit(*this);
    _frames.pop_back();
}

// An empty name stands for the frame's node itself, which lets an array element be a bare number
// or string. Any other name creates the member when it is absent and overwrites it when a name
// comes twice.
json& JsonWriter::Slot(std::string_view name)
{
    json& top = *_frames.back();
    if (name.empty()) {
        return top;
    }
    return top[std::string(name)];
}

// A missing object and a missing encoder both give null, so the key is still written.
json JsonWriter::EncodeReference(const Engine::Scene::GameObject* object) const
{
    if (object == nullptr || !_encode) {
        return nullptr;
    }
    return _encode(*object);
}

void JsonWriter::Value(std::string_view name, bool& value) { Slot(name) = value; }
void JsonWriter::Value(std::string_view name, std::int32_t& value) { Slot(name) = value; }
void JsonWriter::Value(std::string_view name, std::int64_t& value) { Slot(name) = value; }
void JsonWriter::Value(std::string_view name, float& value) { Slot(name) = value; }
void JsonWriter::Value(std::string_view name, double& value) { Slot(name) = value; }
void JsonWriter::Value(std::string_view name, std::string& value) { Slot(name) = value; }
void JsonWriter::Value(std::string_view name, glm::vec2& value) { Slot(name) = json::array({value.x, value.y}); }
void JsonWriter::Value(std::string_view name, glm::vec3& value) { Slot(name) = json::array({value.x, value.y, value.z}); }
void JsonWriter::Value(std::string_view name, glm::vec4& value)
{
    Slot(name) = json::array({value.x, value.y, value.z, value.w});
}
void JsonWriter::Value(std::string_view name, glm::quat& value)
{
    // The order is x, y, z, w, spelled out by member, so it does not depend on how GLM stores or
    // constructs a quaternion.
    Slot(name) = json::array({value.x, value.y, value.z, value.w});
}
void JsonWriter::Value(std::string_view name, Engine::Scene::Color& value)
{
    Slot(name) = json::array({value.r, value.g, value.b, value.a});
}

void JsonWriter::EnumValue(std::string_view name, std::int64_t& value, const EnumInfo& info)
{
    // A value without a name is written as its number, so it is not lost.
    if (const auto* text = info.NameOf(value)) {
        Slot(name) = *text;
    } else {
        Slot(name) = value;
    }
}

void JsonWriter::Record(std::string_view name, RecordAccess& record)
{
    json& slot = Slot(name);
    slot = json::object();
    _frames.push_back(&slot);
    record.VisitFields(*this);
    _frames.pop_back();
}

void JsonWriter::Array(std::string_view name, ArrayAccess& array)
{
    json& slot = Slot(name);
    slot = json::array();
    // The array gets its full length before a pointer to an element is taken, because push_back
    // can move the elements and leave the pointer in _frames dangling. Three elements first give
    // [null, null, null], then each is filled in place. The size is read once, so visiting must
    // not change the count.
    const std::size_t size = array.Size();
    for (std::size_t i = 0; i < size; ++i) {
        slot.push_back(nullptr);
    }
    for (std::size_t i = 0; i < size; ++i) {
        _frames.push_back(&slot[i]);
        array.VisitElement(i, *this);
        _frames.pop_back();
    }
}

void JsonWriter::Polymorphic(std::string_view name, PolymorphicAccess& value)
{
    json& slot = Slot(name);
    const auto kind = value.KindName();
    // An empty kind means there is nothing to write: the slot becomes null and no fields are
    // visited.
    if (kind.empty()) {
        slot = nullptr;
        return;
    }
    slot = json::object();
    slot["$type"] = std::string(kind);
    _frames.push_back(&slot);
    value.VisitFields(*this);
    _frames.pop_back();
}

void JsonWriter::Reference(std::string_view name, ReferenceAccess& reference)
{
    Slot(name) = EncodeReference(reference.Target());
}

void JsonWriter::Address(std::string_view name, AssetAddress& address)
{
    Slot(name) = address.Address;
}

void JsonWriter::Calls(std::string_view name, CallList& calls)
{
    json list = json::array();
    for (const auto& call : calls.Bound()) {
        json entry = json::object();
        entry["target"] = EncodeReference(call.Target.Get());
        entry["component"] = call.Component;
        entry["method"] = call.Method;
        // The alternative held by the variant decides the JSON type. When it is none of these
        // three, the entry has no "argument" key at all.
        if (const auto* s = std::get_if<std::string>(&call.Argument)) {
            entry["argument"] = *s;
        } else if (const auto* f = std::get_if<float>(&call.Argument)) {
            entry["argument"] = *f;
        } else if (const auto* i = std::get_if<int>(&call.Argument)) {
            entry["argument"] = *i;
        }
        list.push_back(std::move(entry));
    }
    Slot(name) = std::move(list);
}

// Injected services leave no trace in the JSON, not even a null key; a build supplies them through
// Services::InjectInto.
void JsonWriter::Injected(std::string_view, InjectAccess&) {}

} // namespace Engine::Serialize
