#include "core/config/TableRecord.h"

#include "engine/serialize/TypeRegistry.h"

namespace Orv::Core {

std::string TableRecordName(const std::type_info& type)
{
    std::string name = Engine::Serialize::TypeRegistry::DisplayName(type);
    const auto scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

} // namespace Orv::Core
