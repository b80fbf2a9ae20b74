#pragma once

#include "engine/serialize/FieldVisitor.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Serialize {

// A reference read from a document, resolved once every object of the document exists.
struct PendingReference {
    std::string Location;  // "file: /json/pointer"
    std::string Path;      // relative path, when External < 0
    int External = -1;     // index into the copier's table of objects outside the copied tree
    std::unique_ptr<ReferenceAccess> Field;                        // a reference field, or
    std::function<void(Engine::Scene::GameObject*)> SetCallTarget;  // the target of a bound call
};

// Reads fields from JSON. Missing fields keep their defaults; a wrong type, an unknown enum value or
// kind, or a key no field reads is an error naming the file and the JSON pointer inside it.
// References are collected, not resolved: the caller resolves them once the tree is complete.
class JsonReader final : public FieldVisitor {
public:
    JsonReader(std::string file, std::vector<std::string>& errors, std::vector<PendingReference>* references = nullptr);

    // Visits `node` (an object) as a record: `visit` names its fields; keys in `reserved` belong to the
    // caller and are not reported as unknown.
    void ReadObject(const nlohmann::json& node, const std::string& pointer,
                    const std::function<void(FieldVisitor&)>& visit, std::initializer_list<std::string_view> reserved = {});
    void Error(const std::string& pointer, std::string_view message);
    // For documents whose other members belong to other readers: keys no field reads are passed over.
    void IgnoreUnknownKeys() { _ignoreUnknown = true; }
    const std::string& File() const { return _file; }

    void Value(std::string_view name, bool& value) override;
    void Value(std::string_view name, std::int32_t& value) override;
    void Value(std::string_view name, std::int64_t& value) override;
    void Value(std::string_view name, float& value) override;
    void Value(std::string_view name, double& value) override;
    void Value(std::string_view name, std::string& value) override;
    void Value(std::string_view name, glm::vec2& value) override;
    void Value(std::string_view name, glm::vec3& value) override;
    void Value(std::string_view name, glm::vec4& value) override;
    void Value(std::string_view name, glm::quat& value) override;
    void Value(std::string_view name, Engine::Scene::Color& value) override;
    void EnumValue(std::string_view name, std::int64_t& value, const EnumInfo& info) override;
    void Record(std::string_view name, RecordAccess& record) override;
    void Array(std::string_view name, ArrayAccess& array) override;
    void Polymorphic(std::string_view name, PolymorphicAccess& value) override;
    void Reference(std::string_view name, ReferenceAccess& reference) override;
    void Address(std::string_view name, AssetAddress& address) override;
    void Calls(std::string_view name, CallList& calls) override;
    void Injected(std::string_view name, InjectAccess& service) override;

private:
    struct Frame {
        const nlohmann::json* Node;
        std::string Pointer;
        bool Element;  // the node is the value itself (an array element), not an object of fields
        std::vector<std::string> Visited;
    };

    // The JSON value of the named field in the current frame, or null when absent; `pointer` receives
    // its location.
    const nlohmann::json* Field(std::string_view name, std::string& pointer);
    bool ReadFloats(const nlohmann::json& node, const std::string& pointer, float* out, std::size_t count,
                    std::string_view what);
    void DeferReference(const nlohmann::json& node, const std::string& pointer, std::unique_ptr<ReferenceAccess> field,
                        std::function<void(Engine::Scene::GameObject*)> setCallTarget);
    void CheckUnknown(const Frame& frame, std::initializer_list<std::string_view> reserved);

    std::string _file;
    std::vector<std::string>& _errors;
    std::vector<PendingReference>* _references;
    std::vector<Frame> _frames;
    bool _ignoreUnknown = false;
};

} // namespace Engine::Serialize
