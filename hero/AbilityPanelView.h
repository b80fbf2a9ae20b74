#pragma once

#include "hero/UIAbilityView.h"

#include "engine/ecs/World.h"
#include "engine/scene/Component.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiEvent.h"
#include "ui/ButtonView.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace Orv::Core {
struct SharedData;
}

namespace Orv::Hero {

// The battle screen's ability panel: the basic-attack button, one button per hero ability (by the ability's
// index), the aim-cancel zone and the teleport button (a ButtonView: SetWorld gives it an entity with
// TeleportButtonComponent, through which the recall drives it). It binds buttons to ability entities (one a frame),
// turns presses into use, aiming and upgrade events, steers the hero's look while aiming, and shows level,
// lock, charges and upgrade availability. The battle screen calls SetWorld once the world exists, OnRun
// every frame and Dispose when it closes. An ability whose index has no button is left unbound.
class AbilityPanelView : public Engine::Scene::Component {
public:
    Engine::Ui::UiEvent<> OnAimStarted;
    Engine::Ui::UiEvent<> OnAimFinished;

    void SetWorld(Engine::Ecs::World* world, Orv::Core::SharedData* sharedData);
    void OnRun();
    void Dispose();

    // The cancel zone: true while a pointer is over it (the screen's pointer-enter handler sets it).
    void SetCancelPointing(bool pointing) { _cancelPointing = pointing; }

    // What a button's input does (public for the screen's tests and tools).
    void OnButtonRelease(UIAbilityView& view);
    void OnAimingEnter(UIAbilityView& view);
    void OnDirectionChanged(glm::vec2 direction);
    void SendUpgrade(UIAbilityView& view);

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;

    Engine::Scene::WeakRef<UIAbilityView> _basicAttack;
    Engine::Scene::WeakRef<Engine::Scene::GameObject> _aimCancel;
    Engine::Scene::WeakRef<Orv::Ui::ButtonView> _teleportButton;
    std::vector<Engine::Scene::WeakRef<UIAbilityView>> _abilityViews;

protected:
    void Awake() override;

private:
    void PrepareView(UIAbilityView& view);
    void Bind(std::int32_t entity, UIAbilityView& view);
    // Asks the sprite manager for the ability's icon and shows it on the button when it arrives.
    void LoadIcon(UIAbilityView& view, const std::string& address);
    void ClickAbility(std::int32_t ability);
    void ResetAimingViews();
    std::vector<UIAbilityView*> AllViews() const;
    bool AbilityAlive(const UIAbilityView& view, std::int32_t& entity) const;

    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _aimingHero = nullptr;
    Engine::Ecs::Filter* _abilitiesWithoutView = nullptr;
    Engine::Ecs::Filter* _abilitiesToUpdate = nullptr;
    Engine::Ecs::Filter* _resourceChanges = nullptr;
    bool _cancelPointing = false;
};

} // namespace Orv::Hero
