#pragma once

#include "engine/core/TypeName.h"

#include <compare>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Engine::Ecs {

class World;
class IComponentStore;

// What the framework knows of one component type at run time. Ids are dense and process-wide, so a
// world keeps its stores in a plain array indexed by them.
struct ComponentTypeInfo {
    int Id = -1;
    // Dotted full name ("Orv.Ecs.DelayComponent") and the bare name ("DelayComponent"), as stored data
    // and configuration name the type.
    std::string FullName;
    std::string Name;
    std::size_t Size = 0;
    const std::type_info* CppType = nullptr;
    std::unique_ptr<IComponentStore> (*CreateStore)(World& world, int typeId) = nullptr;
};

// A runtime type value: a cheap handle to the registered information of one component type.
class ComponentType {
public:
    constexpr ComponentType() = default;
    explicit constexpr ComponentType(const ComponentTypeInfo* info) : _info(info) {}

    template <typename T>
    static ComponentType Of();

    // Only types that have been used at least once (by any world or by Of) are known here.
    [[nodiscard]] static ComponentType FindByFullName(std::string_view fullName);
    [[nodiscard]] static ComponentType FindByName(std::string_view name);
    static ComponentType FromId(int id);

    [[nodiscard]] bool IsValid() const { return _info != nullptr; }
    int Id() const { return _info ? _info->Id : -1; }
    std::string_view FullName() const { return _info ? std::string_view(_info->FullName) : std::string_view(); }
    std::string_view Name() const { return _info ? std::string_view(_info->Name) : std::string_view(); }
    const ComponentTypeInfo* Info() const { return _info; }

    friend bool operator==(ComponentType a, ComponentType b) { return a._info == b._info; }
    friend auto operator<=>(ComponentType a, ComponentType b) { return a.Id() <=> b.Id(); }

private:
    const ComponentTypeInfo* _info = nullptr;
};

namespace Detail {

int RegisterType(ComponentTypeInfo info);
const ComponentTypeInfo* TypeInfoById(int id);

// A type may name itself for stored data with ENGINE_ECS_FULL_NAME; otherwise its dotted C++ name is used.
template <typename T>
concept HasDeclaredFullName = requires(const T* pointer) {
    { EngineEcsFullName(pointer) } -> std::convertible_to<std::string_view>;
};

template <typename T>
std::string FullNameOf()
{
    if constexpr (HasDeclaredFullName<T>) {
        return std::string(EngineEcsFullName(static_cast<const T*>(nullptr)));
    } else {
        return Engine::Core::TypeName::Dotted(typeid(T));
    }
}

template <typename T>
int RegisterComponent();

} // namespace Detail

// The dense id of T, registered on first use.
template <typename T>
inline int TypeIdOf()
{
    static const int id = Detail::RegisterComponent<T>();
    return id;
}

template <typename T>
ComponentType ComponentType::Of()
{
    static const ComponentTypeInfo* info = Detail::TypeInfoById(TypeIdOf<T>());
    return ComponentType(info);
}

} // namespace Engine::Ecs

// Declares the dotted full name under which a component type is stored and compared; place it in the
// type's own namespace, after the type.
#define ENGINE_ECS_FULL_NAME(Type, FullNameText)                                                             \
    [[maybe_unused]] constexpr std::string_view EngineEcsFullName(const Type*) { return FullNameText; }
