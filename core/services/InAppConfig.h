#pragma once

#include "core/services/InappItem.h"

#include <vector>

namespace Orv::Core {

// The in-app configuration asset. This game sells nothing yet, so it lists no items; a configuration
// that sells derives from it.
class InAppConfig {
public:
    virtual ~InAppConfig() = default;
    // A new list on every call.
    virtual std::vector<InappItem> GetInapps() const { return {}; }
};

} // namespace Orv::Core
