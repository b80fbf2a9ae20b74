#pragma once

#include "engine/core/TypeName.h"
#include "engine/serialize/FieldTypes.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

namespace Engine::Scene {
class Component;
}

namespace Engine::Serialize {

// The argument of a method called by name: none, a string, a float or an int.
using CallArgument = std::variant<std::monostate, std::string, float, int>;
enum class ArgumentKind { None, String, Float, Int };

struct MethodInfo {
    std::string Name;
    ArgumentKind Kind = ArgumentKind::None;
    std::function<void(Engine::Scene::Component&, const CallArgument&)> Call;
};

struct ComponentType {
    std::string Name;
    std::type_index Type;
    std::function<std::unique_ptr<Engine::Scene::Component>()> Create;  // null for the transforms
    std::function<bool(const Engine::Scene::Component&)> IsInstance;
    std::vector<MethodInfo> Methods;

    [[nodiscard]] const MethodInfo* FindMethod(std::string_view name) const;
};

// A record type that a JSON document can hold as a whole (configuration assets and the like).
struct RecordType {
    std::string Name;
    std::type_index Type;
    std::function<std::shared_ptr<void>()> Create;
    std::function<void(void*, FieldVisitor&)> Visit;
};

template <typename Base>
struct KindEntry {
    std::string Name;
    std::type_index Type;
    std::function<Base*()> Create;
};

template <typename T>
class ComponentRegistration;

// Every type templates and documents name: components with their callable methods, enums by value
// name, the closed lists of kinds of polymorphic records, and whole-document record types.
// Registration is explicit (the game registers its types at start-up); registering the same name for
// the same type again is harmless, for another type an error.
class TypeRegistry {
public:
    template <typename T>
    static ComponentRegistration<T> RegisterComponent(std::string name);
    [[nodiscard]] static const ComponentType* FindComponent(std::string_view name);
    [[nodiscard]] static const ComponentType* FindComponent(std::type_index type);
    // The type of a live component (its most derived registered type), or null.
    static const ComponentType* TypeOf(const Engine::Scene::Component& component);

    template <typename E>
    static void RegisterEnum(std::string name, std::vector<std::pair<std::string, E>> values)
    {
        static_assert(std::is_enum_v<E>);
        EnumInfo info{std::move(name), {}};
        for (auto& [valueName, value] : values) {
            info.Values.emplace_back(std::move(valueName), static_cast<std::int64_t>(value));
        }
        EnumStore<E>::Info = std::move(info);
        EnumStore<E>::Registered = true;
    }
    template <typename E>
    static const EnumInfo& Enum()
    {
        if (!EnumStore<E>::Registered) {
            throw std::logic_error(std::string("enum type not registered: ") + Engine::Core::TypeName::Of<E>());
        }
        return EnumStore<E>::Info;
    }

    template <typename Base, typename Derived>
    static void RegisterKind(std::string baseName, std::string kindName)
    {
        static_assert(std::is_base_of_v<Base, Derived>);
        auto& store = KindStore<Base>::Entries;
        KindStore<Base>::BaseName = std::move(baseName);
        for (auto& entry : store) {
            if (entry.Name == kindName) {
                if (entry.Type != std::type_index(typeid(Derived))) {
                    throw std::logic_error("kind name registered twice: " + kindName);
                }
                return;
            }
        }
        store.push_back(KindEntry<Base>{std::move(kindName), typeid(Derived), [] { return new Derived(); }});
    }
    template <typename Base>
    static const std::vector<KindEntry<Base>>& Kinds()
    {
        return KindStore<Base>::Entries;
    }
    template <typename Base>
    static const std::string& KindBaseName()
    {
        return KindStore<Base>::BaseName;
    }

    template <typename T>
    static void RegisterRecord(std::string name)
    {
        static_assert(HasFields<T>, "a record type lists its fields");
        AddRecord(RecordType{std::move(name), typeid(T), [] { return std::static_pointer_cast<void>(std::make_shared<T>()); },
                             [](void* record, FieldVisitor& visitor) { static_cast<T*>(record)->Fields(visitor); }});
    }
    [[nodiscard]] static const RecordType* FindRecord(std::string_view name);
    [[nodiscard]] static const RecordType* FindRecord(std::type_index type);

    // The registered name of a type, else its demangled C++ name.
    static std::string DisplayName(std::type_index type);

    // Used by ComponentRegistration.
    static ComponentType& AddComponent(ComponentType type);

private:
    template <typename E>
    struct EnumStore {
        static inline EnumInfo Info{};
        static inline bool Registered = false;
    };
    template <typename Base>
    struct KindStore {
        static inline std::vector<KindEntry<Base>> Entries{};
        static inline std::string BaseName{};
    };
    static void AddRecord(RecordType type);
};

template <typename T>
class ComponentRegistration {
public:
    explicit ComponentRegistration(ComponentType& type) : _type(&type) {}

    // A method that bound calls and animation events may call by name.
    ComponentRegistration& Method(std::string name, void (T::*method)())
    {
        return Add(std::move(name), ArgumentKind::None, [method](Engine::Scene::Component& c, const CallArgument&) {
            (static_cast<T&>(c).*method)();
        });
    }
    ComponentRegistration& Method(std::string name, void (T::*method)(float))
    {
        return Add(std::move(name), ArgumentKind::Float, [method](Engine::Scene::Component& c, const CallArgument& a) {
            (static_cast<T&>(c).*method)(std::get<float>(a));
        });
    }
    ComponentRegistration& Method(std::string name, void (T::*method)(int))
    {
        return Add(std::move(name), ArgumentKind::Int, [method](Engine::Scene::Component& c, const CallArgument& a) {
            (static_cast<T&>(c).*method)(std::get<int>(a));
        });
    }
    ComponentRegistration& Method(std::string name, void (T::*method)(const std::string&))
    {
        return Add(std::move(name), ArgumentKind::String, [method](Engine::Scene::Component& c, const CallArgument& a) {
            (static_cast<T&>(c).*method)(std::get<std::string>(a));
        });
    }
    ComponentRegistration& Method(std::string name, void (T::*method)(std::string))
    {
        return Add(std::move(name), ArgumentKind::String, [method](Engine::Scene::Component& c, const CallArgument& a) {
            (static_cast<T&>(c).*method)(std::get<std::string>(a));
        });
    }

private:
    ComponentRegistration& Add(std::string name, ArgumentKind kind,
                               std::function<void(Engine::Scene::Component&, const CallArgument&)> call)
    {
        for (auto& existing : _type->Methods) {
            if (existing.Name == name) {
                existing = MethodInfo{std::move(name), kind, std::move(call)};
                return *this;
            }
        }
        _type->Methods.push_back(MethodInfo{std::move(name), kind, std::move(call)});
        return *this;
    }
    ComponentType* _type;
};

template <typename T>
ComponentRegistration<T> TypeRegistry::RegisterComponent(std::string name)
{
    static_assert(std::is_base_of_v<Engine::Scene::Component, T>, "components derive from Engine::Scene::Component");
    std::function<std::unique_ptr<Engine::Scene::Component>()> create;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        create = [] { return std::make_unique<T>(); };
    }
    return ComponentRegistration<T>(AddComponent(ComponentType{
        std::move(name), typeid(T), std::move(create),
        [](const Engine::Scene::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, {}}));
}

// Calls a registered method by name on a component; the argument must match the method's (an int is
// accepted for a float). Returns false, with `error` set, when the type, method or argument does not fit.
bool InvokeMethod(Engine::Scene::Component& component, std::string_view method, const CallArgument& argument,
                  std::string* error = nullptr);

} // namespace Engine::Serialize
