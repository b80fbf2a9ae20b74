#pragma once

#include "engine/serialize/FieldVisitor.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string_view>
#include <vector>

namespace Engine::Serialize {

// Writes fields to JSON in the form JsonReader reads. References are written through `encodeReference`
// (a relative path, or a marker for an object outside the written tree); without it they are null.
class JsonWriter final : public FieldVisitor {
public:
    using ReferenceEncoder = std::function<nlohmann::json(const Engine::Scene::GameObject&)>;

    explicit JsonWriter(ReferenceEncoder encodeReference = nullptr);

    // Writes the fields `visit` names into `target`, which becomes an object.
    void WriteObject(nlohmann::json& target, const std::function<void(FieldVisitor&)>& visit);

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
    nlohmann::json& Slot(std::string_view name);
    nlohmann::json EncodeReference(const Engine::Scene::GameObject* object) const;

    ReferenceEncoder _encode;
    std::vector<nlohmann::json*> _frames;
};

// Reads or writes a whole record type through its Fields.
template <typename T>
nlohmann::json ToJson(T& record)
{
    nlohmann::json result;
    JsonWriter writer;
    writer.WriteObject(result, [&](FieldVisitor& visitor) { record.Fields(visitor); });
    return result;
}

} // namespace Engine::Serialize
