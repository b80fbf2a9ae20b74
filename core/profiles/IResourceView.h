#pragma once

#include "engine/scene/Component.h"

#include <cstdint>

namespace Orv::Core {

// A resource counter shown on screen.
class IResourceView : public Engine::Scene::Component {
public:
    virtual void SetValue(std::int32_t value) = 0;
};

} // namespace Orv::Core
