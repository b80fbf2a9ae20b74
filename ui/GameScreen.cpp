/*
 * Carries a screen from Init to the request that hides it. Init stores the world and entity that
 * the request needs, and Close reaches it either through the hide animation or directly. Nothing
 * here hides the screen itself; it only marks the entity.
 */
#include "ui/GameScreen.h"

#include "ecs/EcsExtensions.h"
#include "engine/anim/Animator.h"
#include "engine/ecs/World.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/ScreenComponents.h"
#include "ui/ScreenController.h"

namespace Orv::Ui {

void GameScreen::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Animator", _animator);
    visitor("CanvasGroup", _canvasGroup);
    visitor("ClosingDuration", _closingDuration);
}

void GameScreen::Init(Engine::Ecs::World* screenWorld, Engine::Ecs::PackedEntity screenEntity,
                      std::shared_ptr<IScreenData> screenData)
{
    _wasShown = true;
    world = screenWorld;
    data = std::move(screenData);
    entity = screenEntity;
    if (_canvasGroup != nullptr) {
        _canvasGroup->Interactable = true;
    }
}

void GameScreen::Close()
{
    if (!_wasShown) {
        return;
    }
    // Cleared first, so a second Close before the next Init plays no sound and starts no second
    // hide.
    _wasShown = false;
    PlayUiSound(Orv::Core::SoundType::Close);
    // Needs both a positive duration and an animator; otherwise no animation event would come, so
    // the request is made at once.
    if (_closingDuration > 0.0f && _animator != nullptr) {
        _animator->SetTrigger(HideTrigger);
    } else {
        AnimationEventHideScreen();
    }
    if (_canvasGroup != nullptr) {
        _canvasGroup->Interactable = false;
    }
}

void GameScreen::AnimationEventHideScreen()
{
    std::int32_t id = 0;
    // Does nothing before Init, or once the screen's entity no longer unpacks.
    if (world == nullptr || !entity.Unpack(world, id)) {
        return;
    }
    // A request already on the entity hides the screen just the same.
    static_cast<void>(Orv::Ecs::EcsExtensions::TryAddComponent<HideGameScreenRequest>(id, world));
}

void GameScreen::PlayUiSound(Orv::Core::SoundType sound) const
{
    if (_controller != nullptr) {
        _controller->PlayUiSound(sound);
    }
}

} // namespace Orv::Ui
