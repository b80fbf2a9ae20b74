#include "ecs/shared/EntityTypeComponent.h"

#include "engine/core/TypeName.h"

namespace Orv::Ecs {

std::string EntityTypeComponent::TypeId() const
{
    if (Type == nullptr) {
        return "null";
    }
    return Engine::Core::TypeName::Of(*Type);
}

} // namespace Orv::Ecs
