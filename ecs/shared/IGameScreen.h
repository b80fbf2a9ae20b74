#pragma once

#include "engine/scene/Component.h"

namespace Orv::Ecs {

// What the worlds need of an open screen or popup: that it runs, can be asked to close, and hears when it closed. The interface's
// screen base implements it.
class IGameScreen : public Engine::Scene::Component {
public:
    virtual void Close() = 0;
    // The screen system's per-frame call while the screen is open, and its call once closing is over.
    virtual void Run() {}
    virtual void OnClose() {}
};

} // namespace Orv::Ecs
