/*
 * Turns one typed field into one call on a visitor, with the choice made at compile time from the
 * field's type. Simple values go straight to a matching entry, while containers, owned objects,
 * references and nested records are wrapped in a small adapter that hides the type behind a
 * virtual interface. The adapters hold references to the field, so whatever the visitor changes
 * lands directly in the owning object. They live on the stack for one call, and a visitor that
 * must set a reference later keeps a clone instead.
 */
#pragma once

// Included at the end of FieldVisitor.h: maps each field type to the visitor entry that handles it.

#include "engine/scene/GameObject.h"
#include "engine/serialize/TypeRegistry.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace Engine::Serialize {

namespace Detail {

template <typename T>
struct IsVector : std::false_type {};
template <typename U, typename A>
struct IsVector<std::vector<U, A>> : std::true_type {};

template <typename T>
struct IsWeakRef : std::false_type {};
template <typename U>
struct IsWeakRef<Engine::Scene::WeakRef<U>> : std::true_type {
    using Target = U;
};

// Only smart pointers with the default deleter match, because the specialization names
// unique_ptr<U> alone. A unique_ptr with a custom deleter falls through to the later branches of
// the dispatch.
template <typename T>
struct SmartPointer : std::false_type {};
template <typename U>
struct SmartPointer<std::unique_ptr<U>> : std::true_type {
    using Base = U;
};
template <typename U>
struct SmartPointer<std::shared_ptr<U>> : std::true_type {
    using Base = U;
};

// A type listed here is passed to Value unconverted, so FieldVisitor needs an overload for exactly
// that type. Adding one here means adding the overload to the visitors as well.
template <typename T>
inline constexpr bool IsPlainValue =
    std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4> ||
    std::is_same_v<T, glm::quat> || std::is_same_v<T, Engine::Scene::Color>;

// Depends on T so that the static_assert using it fires when a field of an unsupported type is
// visited, not when the template is first parsed.
template <typename T>
inline constexpr bool AlwaysFalse = false;

template <typename T>
class RecordAdapter final : public RecordAccess {
public:
    explicit RecordAdapter(T& value) : _value(value) {}
    void VisitFields(FieldVisitor& visitor) override { _value.Fields(visitor); }

private:
    T& _value;
};

template <typename V>
class VectorAdapter final : public ArrayAccess {
public:
    explicit VectorAdapter(V& values) : _values(values) {}
    std::size_t Size() const override { return _values.size(); }
    void Resize(std::size_t size) override { _values.resize(size); }
    // The empty name tells the visitor that the element is the current node itself, not a named
    // member of it. The call goes back through the dispatch, so elements may be records, pointers
    // or further vectors.
    void VisitElement(std::size_t index, FieldVisitor& visitor) override { visitor("", _values[index]); }

private:
    V& _values;
};

template <typename P>
class PolymorphicAdapter final : public PolymorphicAccess {
public:
    using Base = typename SmartPointer<P>::Base;
    explicit PolymorphicAdapter(P& value) : _value(value) {}

    std::string_view BaseName() const override { return TypeRegistry::KindBaseName<Base>(); }
    std::string_view KindName() const override
    {
        if (!_value) {
            return {};
        }
        // Dereferencing gives the dynamic type, so a Base pointer is matched by the class it
        // really holds. An empty pointer has returned an empty name before this, and an
        // unregistered class gives "?".
        const std::type_index type(typeid(*_value));
        for (const auto& kind : TypeRegistry::Kinds<Base>()) {
            if (kind.Type == type) {
                return kind.Name;
            }
        }
        return "?";
    }
    // Replaces the held object with a new one of the named kind, which the smart pointer then
    // owns. An unknown name returns false and leaves the old object in place.
    bool Create(std::string_view kind) override
    {
        for (const auto& entry : TypeRegistry::Kinds<Base>()) {
            if (entry.Name == kind) {
                _value.reset(entry.Create());
                return true;
            }
        }
        return false;
    }
    void Clear() override { _value.reset(); }
    void VisitFields(FieldVisitor& visitor) override
    {
        if (_value) {
            _value->Fields(visitor);
        }
    }

private:
    P& _value;
};

template <typename T>
std::string_view ReferenceTypeName()
{
    if constexpr (std::is_same_v<T, Engine::Scene::GameObject>) {
        return "GameObject";
    } else {
        // The returned view needs storage that outlives the call, so each T keeps its own static
        // string.
        static const std::string name = TypeRegistry::DisplayName(typeid(T));
        return name;
    }
}

// Finds the part of an object that a field of type T can point to: the object itself, its
// transform or a component. A null result for a non-null object means that it has no such part.
template <typename T>
T* PickTarget(Engine::Scene::GameObject* object)
{
    if (object == nullptr) {
        return nullptr;
    }
    if constexpr (std::is_same_v<T, Engine::Scene::GameObject>) {
        return object;
    } else if constexpr (std::is_base_of_v<Engine::Scene::Transform, T>) {
        // The cast matters when T is a class derived from Transform: an object with another kind
        // of transform gives null.
        return dynamic_cast<T*>(&object->GetTransform());
    } else {
        return object->GetComponent<T>();
    }
}

template <typename T>
Engine::Scene::GameObject* OwnerOf(T* target)
{
    if (target == nullptr) {
        return nullptr;
    }
    if constexpr (std::is_same_v<T, Engine::Scene::GameObject>) {
        return target;
    } else {
        return &target->GetGameObject();
    }
}

// Presents a raw pointer field as a reference to a game object, whatever part of that object the
// pointer names. It binds to the pointer variable itself, so the variable must stay at its address
// while the adapter or a clone of it is in use.
template <typename T>
class PointerReference final : public ReferenceAccess {
public:
    explicit PointerReference(T*& field) : _field(field) {}
    std::string_view TargetTypeName() const override { return ReferenceTypeName<T>(); }
    Engine::Scene::GameObject* Target() const override
    {
        // An object that is no longer alive is reported as null, before its owner is asked for.
        return _field != nullptr && static_cast<const Engine::Scene::Object*>(_field)->IsAlive() ? OwnerOf(_field) : nullptr;
    }
    bool Set(Engine::Scene::GameObject* object) override
    {
        _field = PickTarget<T>(object);
        // Clearing with null succeeds. A failure means the object lacks a T, and the field has
        // then already been set to null.
        return object == nullptr || _field != nullptr;
    }
    std::unique_ptr<ReferenceAccess> Clone() const override { return std::make_unique<PointerReference>(_field); }

private:
    T*& _field;
};

template <typename T>
class WeakReference final : public ReferenceAccess {
public:
    explicit WeakReference(Engine::Scene::WeakRef<T>& field) : _field(field) {}
    std::string_view TargetTypeName() const override { return ReferenceTypeName<T>(); }
    Engine::Scene::GameObject* Target() const override { return OwnerOf(_field.Get()); }
    bool Set(Engine::Scene::GameObject* object) override
    {
        T* target = PickTarget<T>(object);
        _field.Reset(target);
        return object == nullptr || target != nullptr;
    }
    std::unique_ptr<ReferenceAccess> Clone() const override { return std::make_unique<WeakReference>(_field); }

private:
    Engine::Scene::WeakRef<T>& _field;
};

template <typename T>
class InjectAdapter final : public InjectAccess {
public:
    InjectAdapter(T*& field, bool optional) : _field(field), _optional(optional) {}
    std::type_index Type() const override { return typeid(T); }
    [[nodiscard]] bool IsSet() const override { return _field != nullptr; }
    // A static_cast from void* adjusts nothing, so the caller must pass a pointer that was a T*
    // when it became void*. Type() tells it which type that is.
    void Set(void* service) override { _field = static_cast<T*>(service); }
    bool Optional() const override { return _optional; }

private:
    T*& _field;
    bool _optional;
};

} // namespace Detail

// The first matching branch wins, so order matters: bool and the 32- and 64-bit integers are taken
// as plain values before the general integer branch, and HasFields comes last, after the types
// with an entry of their own.
template <typename T>
void FieldVisitor::operator()(std::string_view name, T& field)
{
    if constexpr (Detail::IsPlainValue<T>) {
        Value(name, field);
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        // Other integer widths travel as 64-bit values.
        auto value = static_cast<std::int64_t>(field);
        Value(name, value);
        field = static_cast<T>(value);
    } else if constexpr (std::is_enum_v<T>) {
        // Starts from the current value, so a visitor that leaves it alone causes the same
        // enumerator to be written back.
        auto value = static_cast<std::int64_t>(field);
        EnumValue(name, value, TypeRegistry::Enum<T>());
        field = static_cast<T>(value);
    } else if constexpr (std::is_same_v<T, AssetAddress>) {
        Address(name, field);
    } else if constexpr (std::is_same_v<T, CallList>) {
        Calls(name, field);
    } else if constexpr (Detail::IsVector<T>::value) {
        // Elements of std::vector<bool> are proxy objects that cannot bind to the T& the dispatch
        // takes.
        static_assert(!std::is_same_v<typename T::value_type, bool>, "use std::vector<int> for flags");
        Detail::VectorAdapter<T> access(field);
        Array(name, access);
    } else if constexpr (Detail::SmartPointer<T>::value) {
        Detail::PolymorphicAdapter<T> access(field);
        Polymorphic(name, access);
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Engine::Scene::Object, std::remove_pointer_t<T>>) {
        Detail::PointerReference<std::remove_pointer_t<T>> access(field);
        Reference(name, access);
    } else if constexpr (Detail::IsWeakRef<T>::value) {
        Detail::WeakReference<typename Detail::IsWeakRef<T>::Target> access(field);
        Reference(name, access);
    } else if constexpr (HasFields<T>) {
        Detail::RecordAdapter<T> access(field);
        Record(name, access);
    } else {
        static_assert(Detail::AlwaysFalse<T>, "this field type has no visitor entry");
    }
}

template <typename T>
void FieldVisitor::Inject(std::string_view name, T*& field)
{
    Detail::InjectAdapter<T> access(field, false);
    Injected(name, access);
}

template <typename T>
void FieldVisitor::InjectOptional(std::string_view name, T*& field)
{
    Detail::InjectAdapter<T> access(field, true);
    Injected(name, access);
}

} // namespace Engine::Serialize
