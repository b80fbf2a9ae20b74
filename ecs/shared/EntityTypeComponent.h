#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace Orv::Ecs {

// Marker interface of kind components (an enemy kind, a tower kind).
class IEntityTypeComponent {
public:
    virtual ~IEntityTypeComponent() = default;
};

// The type of the entity's kind component.
struct EntityTypeComponent {
    const std::type_info* Type = nullptr;

    template <typename T>
    static EntityTypeComponent Of()
    {
        return EntityTypeComponent{&typeid(T)};
    }
    bool Is(const std::type_info& type) const { return Type != nullptr && *Type == type; }
    // The type's bare class name ("CommonEnemyComponent", "NexusComponent"), the kind name that configuration
    // and saved states use; "null" when no type is set.
    std::string TypeId() const;
};

} // namespace Orv::Ecs
