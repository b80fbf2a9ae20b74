/*
 * Keeps one process-wide map from service type to instance and fills injected component fields
 * from it. InjectInto walks an object tree depth first and runs each component's Fields with an
 * InjectVisitor, so the component's own field listing drives the injection. Required services that
 * are not bound are gathered into one list for the whole tree. Services have to be bound before
 * the walk, because nothing here revisits a field later.
 */
#include "engine/serialize/Services.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/serialize/TypeRegistry.h"

#include <fmt/format.h>

namespace Engine::Serialize {

namespace {

// Touches only the injected fields; every stored field is left as it is.
class InjectVisitor final : public FieldVisitor {
public:
    InjectVisitor(const Engine::Scene::Component& component, std::vector<std::string>& missing)
        : _component(component), _missing(missing)
    {
    }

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
        if (instance != nullptr) {
            service.Set(instance);
            return;
        }
        const std::string receiver = fmt::format("{} on '{}'", _component.TypeName(), _component.Name());
        if (service.Optional()) {
            Engine::Core::Log::Info("Injection: no service {} is bound for the optional field {} of {}",
                                    TypeRegistry::DisplayName(service.Type()), name, receiver);
            return;
        }
        // Collected rather than thrown, so the walk goes on and one pass reports the missing
        // services of the whole tree.
        _missing.push_back(fmt::format("Injection: no service {} is bound for the required field {} of {}",
                                       TypeRegistry::DisplayName(service.Type()), name, receiver));
    }

private:
    const Engine::Scene::Component& _component;
    std::vector<std::string>& _missing;
};

void InjectTree(Engine::Scene::GameObject& object, std::vector<std::string>& missing)
{
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        auto& component = *object.Components()[i];
        InjectVisitor visitor(component, missing);
        // A Fields body runs whole here too, so code it holds besides the visitor calls, such as
        // the normalising of a transform's rotation, also runs on injection.
        component.Fields(visitor);
    }
    // Children follow the object's own components, so a parent's missing services are listed
    // before those of its children.
    for (auto* child : object.GetTransform().Children()) {
        InjectTree(child->GetGameObject(), missing);
    }
}

} // namespace

std::unordered_map<std::type_index, void*>& Services::Map()
{
    // Built on first use, so a Bind made during another file's static initialisation still finds a
    // constructed map.
    static std::unordered_map<std::type_index, void*> map;
    return map;
}

void* Services::Resolve(std::type_index type)
{
    // The match is on the exact type: a service bound as a derived class is not found by a field
    // that asks for its base. The map holds bare pointers and owns nothing, so an instance must
    // outlive its binding.
    const auto& map = Map();
    const auto it = map.find(type);
    return it != map.end() ? it->second : nullptr;
}

std::vector<std::string> Services::InjectInto(Engine::Scene::GameObject& root)
{
    std::vector<std::string> missing;
    InjectTree(root, missing);
    return missing;
}

} // namespace Engine::Serialize
