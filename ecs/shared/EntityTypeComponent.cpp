#include "ecs/shared/EntityTypeComponent.h"

#include "engine/core/TypeName.h"

namespace Orv::Ecs {

std::string EntityTypeComponent::TypeId() const
{
    if (Type == nullptr) {
        return "null";
    }
    std::string name = Engine::Core::TypeName::Of(*Type);
    // Strip the namespaces (never inside template arguments, which kind markers do not have).
    const auto angle = name.find('<');
    const auto colons = name.rfind("::", angle);
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

} // namespace Orv::Ecs
