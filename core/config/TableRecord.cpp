#include "core/config/TableRecord.h"

#include "engine/core/TypeName.h"

namespace Orv::Core {

// Table records are plain data, never registered by name, so their C++ name is the one shown.
std::string TableRecordName(const std::type_info& type)
{
    std::string name = Engine::Core::TypeName::Of(type);
    const auto scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

} // namespace Orv::Core
