#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

#include <cstdint>

namespace Orv::Core {

// A view that shows a resource amount on screen (a counter, the hero's experience bar).
class IResourceView : public Engine::Scene::Component {
public:
    virtual void SetValue(std::int32_t value) = 0;
    // Removes the view from the screen; by default its whole object goes.
    virtual void Destroy() { Engine::Scene::GameObject::Destroy(GetGameObject()); }
};

} // namespace Orv::Core
