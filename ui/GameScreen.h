#pragma once

#include "core/services/SoundType.h"
#include "ecs/shared/IGameScreen.h"
#include "engine/ecs/PackedEntity.h"
#include "engine/scene/Component.h"
#include "ui/ScreenData.h"

#include <memory>

namespace Engine::Anim {
class Animator;
}
namespace Engine::Ecs {
class World;
}
namespace Engine::Ui {
class CanvasGroup;
}

namespace Orv::Ui {

class ScreenController;

// The base of every screen and popup: shown with an entity of its own, closed by asking (Close), hidden
// by the screen system once its closing is over.
class GameScreen : public Orv::Ecs::IGameScreen {
public:
    static constexpr const char* HideTrigger = "Hide";

    virtual void Init(Engine::Ecs::World* world, Engine::Ecs::PackedEntity entity, std::shared_ptr<IScreenData> data);
    void Close() override;

    // The closing animation's event; also called directly when there is no animation.
    void AnimationEventHideScreen();

    Engine::Ui::CanvasGroup* CanvasGroup() const { return _canvasGroup; }
    bool WasShown() const { return _wasShown; }
    Engine::Ecs::World* ScreenWorld() const { return world; }
    const std::shared_ptr<IScreenData>& Data() const { return data; }

    // The controller that made this instance; sounds go through it.
    void SetController(ScreenController* controller) { _controller = controller; }

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

protected:
    void PlayUiSound(Orv::Core::SoundType sound) const;

    Engine::Anim::Animator* _animator = nullptr;
    Engine::Ui::CanvasGroup* _canvasGroup = nullptr;
    float _closingDuration = 0.0f;

    Engine::Ecs::World* world = nullptr;
    std::shared_ptr<IScreenData> data;
    Engine::Ecs::PackedEntity entity;
    bool _wasShown = false;

private:
    ScreenController* _controller = nullptr;
};

} // namespace Orv::Ui
