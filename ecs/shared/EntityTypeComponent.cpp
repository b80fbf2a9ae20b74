#include "ecs/shared/EntityTypeComponent.h"

#include <cxxabi.h>

#include <cstdlib>

namespace Orv::Ecs {

std::string EntityTypeComponent::TypeId() const
{
    if (Type == nullptr) {
        return "null";
    }
    int status = 0;
    char* name = abi::__cxa_demangle(Type->name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name != nullptr ? name : Type->name();
    std::free(name);
    return result;
}

} // namespace Orv::Ecs
