/*
 * Holds the process-wide tables of component and record types and calls component methods by name.
 * Registration adds an entry to an owning list and indexes it by name and by C++ type; lookups
 * return pointers to those entries, or null. InvokeMethod builds on this: it finds the component's
 * type, then the method, fits the argument to the method's kind and makes the call. The tables
 * have no lock, so registration must not run alongside lookups on other threads.
 */
#include "engine/serialize/TypeRegistry.h"

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"

#include <cstdlib>
#include <map>

namespace Engine::Serialize {

namespace {

// The vectors own the entries and the maps only point at them. Each entry has its own heap
// allocation, so these pointers stay valid when a vector grows. The std::less<> comparator lets
// the name maps be searched with a string_view without building a string.
struct Store {
    std::vector<std::unique_ptr<ComponentType>> components;
    std::map<std::string, ComponentType*, std::less<>> componentsByName;
    std::map<std::type_index, ComponentType*> componentsByType;
    std::vector<std::unique_ptr<RecordType>> records;
    std::map<std::string, RecordType*, std::less<>> recordsByName;
    std::map<std::type_index, RecordType*> recordsByType;
};

Store& S();

// Works on the store it is given and must not call S() or AddComponent: it runs inside the
// initialiser of S()'s static, and entering that again on the same thread is undefined behaviour.
void RegisterEngineTypes(Store& store)
{
    auto add = [&store](ComponentType type) {
        store.components.push_back(std::make_unique<ComponentType>(std::move(type)));
        // The argument has been moved from by now, so name and type are read from the stored
        // entry.
        auto* added = store.components.back().get();
        store.componentsByName[added->Name] = added;
        store.componentsByType[added->Type] = added;
    };
    // The null Create marks a type that cannot be made through the registry.
    add(ComponentType{"Transform", typeid(Engine::Scene::Transform), nullptr,
                      [](const Engine::Scene::Component& c) { return dynamic_cast<const Engine::Scene::Transform*>(&c) != nullptr; },
                      {}});
    add(ComponentType{"RectTransform", typeid(Engine::Scene::RectTransform), nullptr,
                      [](const Engine::Scene::Component& c) {
                          return dynamic_cast<const Engine::Scene::RectTransform*>(&c) != nullptr;
                      },
                      {}});
}

Store& S()
{
    static Store store = [] {
        Store s;
        RegisterEngineTypes(s);
        return s;
    }();
    return store;
}

} // namespace

// When several names share a value, the first one listed wins; the result points into Values.
const std::string* EnumInfo::NameOf(std::int64_t value) const
{
    for (const auto& [name, v] : Values) {
        if (v == value) {
            return &name;
        }
    }
    return nullptr;
}

const std::int64_t* EnumInfo::ValueOf(std::string_view name) const
{
    for (const auto& [n, v] : Values) {
        if (n == name) {
            return &v;
        }
    }
    return nullptr;
}

// The result points into Methods, so it goes stale if a later registration adds a method to this
// type.
const MethodInfo* ComponentType::FindMethod(std::string_view name) const
{
    for (const auto& method : Methods) {
        if (method.Name == name) {
            return &method;
        }
    }
    return nullptr;
}

ComponentType& TypeRegistry::AddComponent(ComponentType type)
{
    Store& store = S();
    if (auto it = store.componentsByName.find(type.Name); it != store.componentsByName.end()) {
        // The same name with the same type returns the existing entry, methods included, and drops
        // the new one; a name already used by another type throws.
        if (it->second->Type != type.Type) {
            throw std::logic_error("component type name registered twice: " + type.Name);
        }
        return *it->second;
    }
    // A component type has one name, unlike a record type. Both checks come before anything is
    // stored, so a refused registration leaves the tables unchanged.
    if (auto it = store.componentsByType.find(type.Type); it != store.componentsByType.end()) {
        throw std::logic_error("component type registered under two names: " + it->second->Name + " and " + type.Name);
    }
    store.components.push_back(std::make_unique<ComponentType>(std::move(type)));
    auto* added = store.components.back().get();
    store.componentsByName[added->Name] = added;
    store.componentsByType[added->Type] = added;
    return *added;
}

const ComponentType* TypeRegistry::FindComponent(std::string_view name)
{
    const Store& store = S();
    const auto it = store.componentsByName.find(name);
    return it != store.componentsByName.end() ? it->second : nullptr;
}

const ComponentType* TypeRegistry::FindComponent(std::type_index type)
{
    const Store& store = S();
    const auto it = store.componentsByType.find(type);
    return it != store.componentsByType.end() ? it->second : nullptr;
}

const ComponentType* TypeRegistry::TypeOf(const Engine::Scene::Component& component)
{
    // The typeid of a polymorphic reference is the object's dynamic type, and the lookup is exact:
    // an unregistered subclass of a registered component gives null.
    return FindComponent(std::type_index(typeid(component)));
}

void TypeRegistry::AddRecord(RecordType type)
{
    Store& store = S();
    if (auto it = store.recordsByName.find(type.Name); it != store.recordsByName.end()) {
        if (it->second->Type != type.Type) {
            throw std::logic_error("record type name registered twice: " + type.Name);
        }
        return;
    }
    store.records.push_back(std::make_unique<RecordType>(std::move(type)));
    auto* added = store.records.back().get();
    store.recordsByName[added->Name] = added;
    // emplace keeps an existing entry, so a record type registered under a second name is found by
    // both names, while a lookup by type still gives the first.
    store.recordsByType.emplace(added->Type, added);
}

const RecordType* TypeRegistry::FindRecord(std::string_view name)
{
    const Store& store = S();
    const auto it = store.recordsByName.find(name);
    return it != store.recordsByName.end() ? it->second : nullptr;
}

const RecordType* TypeRegistry::FindRecord(std::type_index type)
{
    const Store& store = S();
    const auto it = store.recordsByType.find(type);
    return it != store.recordsByType.end() ? it->second : nullptr;
}

std::string TypeRegistry::DisplayName(std::type_index type)
{
    // Components are tried before records, so a type registered as both shows its component name.
    if (const auto* component = FindComponent(type)) {
        return component->Name;
    }
    if (const auto* record = FindRecord(type)) {
        return record->Name;
    }
    return Engine::Core::TypeName::Of(type);
}

bool InvokeMethod(Engine::Scene::Component& component, std::string_view method, const CallArgument& argument,
                  std::string* error)
{
    auto fail = [&](std::string message) {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return false;
    };
    const ComponentType* type = TypeRegistry::TypeOf(component);
    if (type == nullptr) {
        return fail(fmt::format("'{}' is not a registered component type", TypeRegistry::DisplayName(typeid(component))));
    }
    const MethodInfo* info = type->FindMethod(method);
    if (info == nullptr) {
        return fail(fmt::format("{} has no method '{}' callable by name", type->Name, method));
    }
    CallArgument actual = argument;
    switch (info->Kind) {
    case ArgumentKind::None:
        // Whatever was passed is dropped, so a method without parameters accepts a call with any
        // argument.
        actual = std::monostate{};
        break;
    case ArgumentKind::Float:
        // Only this direction converts: an int 3 becomes 3.0f, but a float given to an int method
        // is refused.
        if (const int* i = std::get_if<int>(&argument)) {
            actual = static_cast<float>(*i);
        } else if (!std::holds_alternative<float>(argument)) {
            return fail(fmt::format("{}.{} takes a float", type->Name, method));
        }
        break;
    case ArgumentKind::Int:
        if (!std::holds_alternative<int>(argument)) {
            return fail(fmt::format("{}.{} takes an int", type->Name, method));
        }
        break;
    case ArgumentKind::String:
        if (!std::holds_alternative<std::string>(argument)) {
            return fail(fmt::format("{}.{} takes a string", type->Name, method));
        }
        break;
    }
    try {
        // The switch has made the variant hold the kind that the registered wrapper reads with
        // std::get.
        info->Call(component, actual);
    } catch (const std::exception& e) {
        Engine::Core::Log::Error("{}.{} on '{}' failed: {}", type->Name, method, component.Name(), e.what());
    }
    // True means the call was made, not that it succeeded: a std::exception from the method is
    // logged and leaves `error` unset.
    return true;
}

} // namespace Engine::Serialize
