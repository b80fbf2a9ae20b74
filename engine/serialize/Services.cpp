#include "engine/serialize/Services.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"

namespace Engine::Serialize {

namespace {

// Touches only the injected fields; every stored field is left as it is.
class InjectVisitor final : public FieldVisitor {
public:
    explicit InjectVisitor(const Engine::Scene::Component& component) : _component(component) {}
    int Missing = 0;

    void Value(std::string_view, bool&) override {}
    void Value(std::string_view, std::int32_t&) override {}
    void Value(std::string_view, std::int64_t&) override {}
    void Value(std::string_view, float&) override {}
    void Value(std::string_view, double&) override {}
    void Value(std::string_view, std::string&) override {}
    void Value(std::string_view, glm::vec2&) override {}
    void Value(std::string_view, glm::vec3&) override {}
    void Value(std::string_view, glm::vec4&) override {}
    void Value(std::string_view, glm::quat&) override {}
    void Value(std::string_view, Engine::Scene::Color&) override {}
    void EnumValue(std::string_view, std::int64_t&, const EnumInfo&) override {}
    void Record(std::string_view, RecordAccess&) override {}
    void Array(std::string_view, ArrayAccess&) override {}
    void Polymorphic(std::string_view, PolymorphicAccess&) override {}
    void Reference(std::string_view, ReferenceAccess&) override {}
    void Address(std::string_view, AssetAddress&) override {}
    void Calls(std::string_view, CallList&) override {}
    void Injected(std::string_view name, InjectAccess& service) override
    {
        void* instance = Services::Resolve(service.Type());
        if (instance == nullptr) {
            ++Missing;
            Engine::Core::Log::Error("Injection: no service {} is bound for field {} on '{}'",
                                     TypeRegistry::DisplayName(service.Type()), name, _component.Name());
            return;
        }
        service.Set(instance);
    }

private:
    const Engine::Scene::Component& _component;
};

int InjectTree(Engine::Scene::GameObject& object)
{
    int missing = 0;
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        auto& component = *object.Components()[i];
        InjectVisitor visitor(component);
        component.Fields(visitor);
        missing += visitor.Missing;
    }
    for (auto* child : object.GetTransform().Children()) {
        missing += InjectTree(child->GetGameObject());
    }
    return missing;
}

} // namespace

std::unordered_map<std::type_index, void*>& Services::Map()
{
    static std::unordered_map<std::type_index, void*> map;
    return map;
}

void* Services::Resolve(std::type_index type)
{
    const auto& map = Map();
    const auto it = map.find(type);
    return it != map.end() ? it->second : nullptr;
}

int Services::InjectInto(Engine::Scene::GameObject& root)
{
    return InjectTree(root);
}

} // namespace Engine::Serialize
