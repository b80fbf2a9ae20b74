#pragma once

#include "ecs/shared/PopupComponent.h"
#include "ecs/shared/ScreenComponent.h"
#include "engine/scene/WeakRef.h"
#include "ui/ScreenData.h"

#include <memory>
#include <string>

namespace Engine::Scene {
class GameObject;
}

namespace Orv::Ui {

class GameScreen;

// A screen or popup class as requests name it: its bare class name, which is also the last part of its
// template's address.
struct ScreenClass {
    std::string Name;
};

// Request entities, deleted by the screen system that serves them.
struct ShowScreenRequest {
    ScreenClass Type;
    std::shared_ptr<IScreenData> ScreenData;
    bool IsOverlay = false;
    bool IsTransparent = false;
};

struct ShowPopupRequest {
    ScreenClass Type;
    std::shared_ptr<IScreenData> ScreenData;
    bool IgnoreQueue = false;
};

struct ShowLoadingScreenRequest {
    std::shared_ptr<LoadingScreenData> Data;
};

// On the entity of an open screen or popup; one entity per show. Shared with the world helpers.
using Orv::Ecs::PopupComponent;
using Orv::Ecs::ScreenComponent;

// Added to a screen's own entity when its closing is over.
struct HideGameScreenRequest {};

// The main UI canvas, for the systems that place UI over the world.
struct CanvasComponent {
    Engine::Scene::GameObject* Canvas = nullptr;
};

} // namespace Orv::Ui
