#pragma once

#include "engine/scene/Component.h"

namespace Orv::Ecs {

// The scene view of a cooldown; the interface implements it with its simple and timer views.
class ReloadingView : public Engine::Scene::Component {
public:
    virtual void SetProgress(float total, float remain) = 0;
    virtual void SetReloadingActive(bool value) = 0;
};

} // namespace Orv::Ecs
