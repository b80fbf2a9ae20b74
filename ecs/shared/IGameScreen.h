#pragma once

#include "engine/scene/Component.h"

namespace Orv::Ecs {

// What the world helpers need of an open screen or popup: that it can be asked to close. The interface's
// screen base implements it.
class IGameScreen : public Engine::Scene::Component {
public:
    virtual void Close() = 0;
};

} // namespace Orv::Ecs
