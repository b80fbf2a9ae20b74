/*
 * Links on-screen ability buttons with ability entities and carries input one way and state the
 * other. Awake attaches the listeners and hides the buttons; SetWorld supplies the filters that
 * OnRun needs to bind waiting entities and refresh upgrade buttons. A binding is stored on both
 * sides: the view keeps the packed entity, and the entity gets an AbilityUIComponent, which also
 * takes it out of the waiting filter. Input handlers look the entity up again on each call and
 * leave requests or events in the world instead of running the ability themselves. Dispose takes
 * the bindings off while the world still exists.
 */
#include "hero/AbilityPanelView.h"

#include "hero/AbilitiesHolder.h"
#include "hero/AbilityComponent.h"
#include "hero/AbilityUIComponent.h"
#include "hero/AimingRequest.h"
#include "hero/AimingState.h"
#include "hero/AimingViewComponent.h"
#include "hero/AttackState.h"
#include "hero/BasicAbilityComponent.h"
#include "hero/CanAimComponent.h"
#include "hero/CancelAimingRequest.h"
#include "hero/ChargesComponent.h"
#include "hero/ChargesViewComponent.h"
#include "hero/LevelComponent.h"
#include "hero/OnUiInputEvent.h"
#include "hero/PlayerAbilityFlag.h"
#include "hero/PlayerComponent.h"
#include "hero/TeleportButtonComponent.h"
#include "hero/TeleportEvent.h"
#include "hero/UseAbilityEvent.h"

#include "buildings/UpgradeEvent.h"

#include "combat/DirectionLookComponent.h"
#include "core/profiles/ConditionChecker.h"
#include "core/profiles/ConditionComponent.h"
#include "core/profiles/OnResourceChangedEvent.h"
#include "core/services/ISpriteManager.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/IconComponent.h"
#include "ecs/shared/IndexComponent.h"
#include "ecs/time/DelayComponent.h"
#include "ecs/time/ReloadingViewComponent.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/serialize/FieldVisitor.h"
#include "ui/ButtonViewComponent.h"

#include <string>

namespace Orv::Hero {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

// The strings are the names the visitor sees, so a member can be renamed freely, but changing its
// string changes the serialized field name.
void AbilityPanelView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("_basicAttack", _basicAttack);
    visitor("_aimCancel", _aimCancel);
    visitor("_teleportButton", _teleportButton);
    visitor("_abilityViews", _abilityViews);
}

// Skips views that are gone and puts the basic attack last. The result holds raw pointers, so use
// it at once and do not store it.
std::vector<UIAbilityView*> AbilityPanelView::AllViews() const
{
    std::vector<UIAbilityView*> views;
    for (const auto& view : _abilityViews) {
        if (view) {
            views.push_back(view.Get());
        }
    }
    if (_basicAttack) {
        views.push_back(_basicAttack.Get());
    }
    return views;
}

void AbilityPanelView::Awake()
{
    ShowPart(_aimCancel, false);
    if (auto* teleport = _teleportButton.Get(); teleport != nullptr && teleport->Button() != nullptr) {
        teleport->Button()->OnClick.AddListener([this] {
            // The world is looked at when the click comes, not when the listener is attached,
            // since a click can arrive before SetWorld or after the world has ended.
            if (_world != nullptr && _world->IsAlive()) {
                EcsExtensions::SendEvent<TeleportEvent>(_world);
            }
        });
    }
    if (auto* basic = _basicAttack.Get()) {
        PrepareView(*basic);
    }
    for (const auto& view : _abilityViews) {
        if (view) {
            PrepareView(*view);
        }
    }
}

// The listeners keep a weak reference to the view and find the ability through its abilityEntity
// at call time. They are therefore attached once and need no change when Bind ties the button to
// another ability.
void AbilityPanelView::PrepareView(UIAbilityView& view)
{
    Engine::Scene::WeakRef<UIAbilityView> weak(&view);
    if (auto* button = view.aimingButton.Get()) {
        button->OnClick.AddListener([this, weak] {
            if (auto* v = weak.Get()) {
                OnButtonRelease(*v);
            }
        });
        button->OnAimingEnter.AddListener([this, weak] {
            if (auto* v = weak.Get()) {
                OnAimingEnter(*v);
            }
        });
        // Needs no view: the direction goes to the hero that is aiming, whichever button is
        // dragged.
        button->OnDirectionChanged.AddListener([this](glm::vec2 direction) { OnDirectionChanged(direction); });
    }
    if (auto* upgrade = view.upgradeButton.Get()) {
        upgrade->OnClick.AddListener([this, weak] {
            if (auto* v = weak.Get()) {
                SendUpgrade(*v);
            }
        });
        upgrade->GetGameObject().SetActive(false);
    }
    view.SetShown(false);
}

// Has to run before OnRun does any work, because OnRun checks only the world and then uses the
// filters set here. Call it once per world: each call creates another entity for the teleport
// button. An ability moves from _abilitiesWithoutView to _abilitiesToUpdate when it gains an
// AbilityUIComponent. The basic ability is kept out of the second filter, so its upgrade button is
// set in Bind alone.
void AbilityPanelView::SetWorld(World* world, Orv::Core::SharedData* sharedData)
{
    _world = world;
    _sharedData = sharedData;
    _aimingHero = &world->GetFilter<Include<PlayerComponent, AimingState, Orv::Combat::DirectionLookComponent>>();
    _abilitiesWithoutView = &world->GetFilter<Include<AbilityComponent, PlayerAbilityFlag>, Exclude<AbilityUIComponent>>();
    _abilitiesToUpdate = &world->GetFilter<Include<AbilityComponent, PlayerAbilityFlag, AbilityUIComponent>,
                                           Exclude<BasicAbilityComponent>>();
    _resourceChanges = &world->GetFilter<Include<Orv::Core::OnResourceChangedEvent>>();
    if (auto* teleport = _teleportButton.Get()) {
        const std::int32_t button = world->NewEntity();
        world->GetStore<Orv::Ui::ButtonViewComponent>().Add(button).View.Reset(teleport);
        world->GetStore<TeleportButtonComponent>().Add(button);
    }
}

// False before SetWorld and when the packed entity no longer unpacks in this world. Callers may
// use the entity only after a true result.
bool AbilityPanelView::AbilityAlive(const UIAbilityView& view, std::int32_t& entity) const
{
    return _world != nullptr && view.abilityEntity.Unpack(_world, entity);
}

void AbilityPanelView::OnRun()
{
    if (_world == nullptr || _world->IsDestroyed()) {
        return;
    }
    // One binding a call.
    if (const std::int32_t entity = _abilitiesWithoutView->First(); entity != NoEntity) {
        UIAbilityView* view = nullptr;
        // The basic ability takes its own button whatever its index. Others go by IndexComponent:
        // with four views, indices 0 to 3 can find a button, while 4 or -1 cannot.
        if (_world->GetStore<BasicAbilityComponent>().Has(entity)) {
            view = _basicAttack.Get();
        } else if (const auto* index = _world->GetStore<Orv::Ecs::IndexComponent>().TryGet(entity);
                   index != nullptr && index->Index >= 0 && static_cast<std::size_t>(index->Index) < _abilityViews.size()) {
            view = _abilityViews[static_cast<std::size_t>(index->Index)].Get();
        }
        // The view is also null when a non-basic ability has no IndexComponent or when the button
        // object is gone.
        if (view != nullptr) {
            Bind(entity, *view);
        } else {
            // No button for it (an index past the panel's buttons): left unbound, never tried again.
            _world->GetStore<AbilityUIComponent>().Add(entity);
        }
    }
    const auto* checker = _sharedData != nullptr ? _sharedData->ConditionChecker : nullptr;
    // Binding above is already done and does not wait for these. Without them the upgrade buttons
    // keep the state they last had.
    if (checker == nullptr || _sharedData->GlobalConfigStorage == nullptr) {
        return;
    }
    const std::string& resourceId = AbilitiesHolder::Of(_world, *_sharedData).AbilityResourceId();
    auto& events = _world->GetStore<Orv::Core::OnResourceChangedEvent>();
    auto& conditions = _world->GetStore<Orv::Core::ConditionComponent>();
    // The refresh is driven by events: when no resource changed, the inner loop does not run and
    // no conditions are checked.
    for (const std::int32_t event : *_resourceChanges) {
        if (events.Get(event).ResourceId != resourceId) {
            continue;
        }
        for (const std::int32_t ability : *_abilitiesToUpdate) {
            // Can be null, because an ability without a button still carries an AbilityUIComponent
            // with an empty View and so is in this filter.
            auto* view = _world->GetStore<AbilityUIComponent>().Get(ability).View.Get();
            if (view == nullptr || !view->upgradeButton) {
                continue;
            }
            // An ability without a ConditionComponent gets its upgrade button hidden; missing
            // conditions do not count as met.
            const auto* condition = conditions.TryGet(ability);
            view->upgradeButton->GetGameObject().SetActive(condition != nullptr && checker->FitsConditions(condition->Conditions));
        }
    }
}

void AbilityPanelView::Bind(std::int32_t entity, UIAbilityView& view)
{
    // Must be set before LoadIcon, which remembers this value and later compares it to decide
    // whether the sprite still belongs on the button.
    view.abilityEntity = _world->Pack(entity);
    _world->GetStore<AbilityUIComponent>().Add(entity).View.Reset(&view);
    if (const auto* icon = _world->GetStore<Orv::Ecs::IconComponent>().TryGet(entity); icon != nullptr && view.icon) {
        LoadIcon(view, icon->Icon);
    }
    int maximum = 0;
    if (const auto* charges = _world->GetStore<ChargesComponent>().TryGet(entity)) {
        maximum = charges->MaxAmount;
        auto& chargesView = EcsExtensions::GetOrAddComponent<ChargesViewComponent>(entity, _world);
        chargesView.View = view.charges;
        chargesView.Button = view.aimingButton;
        if (auto* text = view.charges.Get()) {
            // The label starts at the maximum, not at a current count. ChargesViewComponent holds
            // the label and the button, so code working on the entity can reach them.
            text->SetText(std::to_string(maximum));
        }
        ShowPart(view.chargesHolder, maximum > 1);
    }
    // The reload is shown on one of two indicators. With a maximum of 3 it is chargesProgress;
    // with 1, or with no ChargesComponent (maximum stays 0), it is mainProgress.
    EcsExtensions::GetOrAddComponent<Orv::Ecs::ReloadingViewComponent>(entity, _world).View =
        maximum > 1 ? view.chargesProgress : view.mainProgress;
    if (auto* upgrade = view.upgradeButton.Get()) {
        const auto* condition = _world->GetStore<Orv::Core::ConditionComponent>().TryGet(entity);
        const auto* checker = _sharedData != nullptr ? _sharedData->ConditionChecker : nullptr;
        upgrade->GetGameObject().SetActive(condition != nullptr && checker != nullptr &&
                                           checker->FitsConditions(condition->Conditions));
    }
    // Level 0 disables the button, shows the lock and hides the icon; level 1 and up does the
    // reverse. An ability without a LevelComponent is not treated as locked: its button is
    // enabled, and lock and icon stay as they are.
    if (const auto* level = _world->GetStore<LevelComponent>().TryGet(entity)) {
        view.SetLevel(level->Value);
        if (auto* button = view.aimingButton.Get()) {
            button->SetEnable(level->Value > 0);
        }
        ShowPart(view.lockedImage, level->Value == 0);
        ShowPart(view.icon, level->Value > 0);
    } else if (auto* button = view.aimingButton.Get()) {
        button->SetEnable(true);
    }
    if (auto* button = view.aimingButton.Get()) {
        // Read once, at binding; a CanAimComponent added or removed later does not reach the
        // button from here.
        button->SetAimingAvailable(_world->GetStore<CanAimComponent>().Has(entity));
    }
    view.SetShown(true);
}

void AbilityPanelView::LoadIcon(UIAbilityView& view, const std::string& address)
{
    auto* sprites = _sharedData != nullptr ? _sharedData->SpriteManager : nullptr;
    if (sprites == nullptr) {
        Engine::Core::Log::Warning("[AbilityPanelView]: no sprite manager; the icon '{}' is not shown", address);
        return;
    }
    // The sprite may arrive after the screen closed or the button was bound to another ability: it is shown
    // only on the same image of a button still bound to the ability it was asked for.
    Engine::Scene::WeakRef<UIAbilityView> button(&view);
    Engine::Scene::WeakRef<Engine::Ui::Image> image = view.icon;
    const Engine::Ecs::PackedEntity ability = view.abilityEntity;
    // Captures weak references and no `this`, so the callback can run after the panel is gone. A
    // null sprite leaves the image as it was.
    auto show = [button, image, ability](std::shared_ptr<Orv::Core::Sprite> sprite) {
        auto* shown = image.Get();
        const auto* bound = button.Get();
        if (sprite == nullptr || shown == nullptr || bound == nullptr || bound->abilityEntity != ability ||
            bound->icon.Get() != shown) {
            return;
        }
        shown->Sprite = Engine::Serialize::AssetAddress(sprite->Address);
        shown->NotifyChanged(Engine::Scene::Change::Looks);
    };
    Engine::Async::FireAndForget(sprites->LoadSprite(address, std::move(show), {}));
}

// Serves both a tap and the end of an aim. Over the cancel zone it posts a CancelAimingRequest on
// a new entity and the ability is not used; otherwise the press goes to ClickAbility. Both ways
// end in ResetAimingViews.
void AbilityPanelView::OnButtonRelease(UIAbilityView& view)
{
    std::int32_t ability = NoEntity;
    if (!AbilityAlive(view, ability)) {
        return;
    }
    if (_cancelPointing) {
        _world->GetStore<CancelAimingRequest>().Add(_world->NewEntity());
    } else {
        std::int32_t owner = NoEntity;
        if (_world->GetStore<AbilityComponent>().Get(ability).Owner.Unpack(_world, owner)) {
            // AimingState on the owner tells an aimed release from a tap. The particle plays
            // before ClickAbility makes its checks, so it shows even when the use is then refused.
            auto& particle = _world->GetStore<AimingState>().Has(owner) ? view.OnGuideReleaseParticle : view.OnTapParticle;
            if (auto* p = particle.Get()) {
                p->Play();
            }
        }
        ClickAbility(ability);
    }
    ResetAimingViews();
}

// The last gate before use. A press is dropped, not queued, while the ability has a DelayComponent
// or its owner is dead or already attacking. Either both events are sent or neither.
void AbilityPanelView::ClickAbility(std::int32_t ability)
{
    if (ability <= 0 || _world->GetStore<Orv::Ecs::DelayComponent>().Has(ability)) {
        return;
    }
    const auto& owner = _world->GetStore<AbilityComponent>().Get(ability).Owner;
    if (EcsExtensions::Has<Orv::Ecs::DeadComponent>(owner, _world) || EcsExtensions::Has<AttackState>(owner, _world)) {
        return;
    }
    EcsExtensions::SendEvent<UseAbilityEvent>(_world, ability);
    EcsExtensions::SendEvent<OnUiInputEvent>(_world);
}

// Undoes what OnAimingEnter did to the panel. It runs after a plain tap too, so OnAimFinished can
// fire without an OnAimStarted before it, and listeners have to cope with that.
void AbilityPanelView::ResetAimingViews()
{
    ShowPart(_aimCancel, false);
    for (UIAbilityView* view : AllViews()) {
        if (auto* button = view->aimingButton.Get()) {
            button->CancelAiming();
        }
        std::int32_t ability = NoEntity;
        // Only the aiming marker needs a live ability; the button itself is reset even when it is
        // unbound.
        if (AbilityAlive(*view, ability)) {
            if (auto* marker = _world->GetStore<AimingViewComponent>().TryGet(ability); marker != nullptr && marker->View) {
                marker->View->Hide();
            }
        }
        view->SetInteractive(true);
    }
    if (auto* teleport = _teleportButton.Get()) {
        teleport->SetButtonActive(true);
    }
    OnAimFinished.Invoke();
}

// Only asks for aiming, by putting an AimingRequest on the ability, then locks the rest of the
// panel so that no second ability or teleport is started from it meanwhile.
void AbilityPanelView::OnAimingEnter(UIAbilityView& view)
{
    std::int32_t ability = NoEntity;
    if (!AbilityAlive(view, ability)) {
        return;
    }
    _world->GetStore<AimingRequest>().Add(ability);
    if (auto* p = view.OnGuidePushParticle.Get()) {
        p->Play();
    }
    ShowPart(_aimCancel, true);
    if (auto* teleport = _teleportButton.Get()) {
        teleport->SetButtonActive(false);
    }
    std::int32_t basic = NoEntity;
    // The comparison keeps the basic button usable when it is the one being aimed.
    if (auto* basicView = _basicAttack.Get(); basicView != nullptr && AbilityAlive(*basicView, basic) && basic != ability) {
        basicView->SetInteractive(false);
    }
    for (const auto& weak : _abilityViews) {
        if (auto* other = weak.Get()) {
            // The aimed button must stay interactive, since its release ends the aim; only its
            // upgrade part is locked.
            if (other->abilityEntity == view.abilityEntity) {
                other->SetUpgradeInteractive(false);
            } else {
                other->SetInteractive(false);
            }
        }
    }
    OnAimStarted.Invoke();
}

void AbilityPanelView::OnDirectionChanged(glm::vec2 direction)
{
    if (_world == nullptr || _world->IsDestroyed()) {
        return;
    }
    auto& looks = _world->GetStore<Orv::Combat::DirectionLookComponent>();
    for (const std::int32_t hero : *_aimingHero) {
        // The drag's y becomes z on the ground plane and height stays 0: (0.6, 0.8) gives (0.6, 0,
        // 0.8). The length is passed on without normalizing.
        looks.Get(hero).LookDirection = glm::vec3(direction.x, 0.0f, direction.y);
    }
}

void AbilityPanelView::SendUpgrade(UIAbilityView& view)
{
    std::int32_t ability = NoEntity;
    // The event goes to the ability bound at the moment of the click; with none alive, nothing is
    // sent.
    if (AbilityAlive(view, ability)) {
        EcsExtensions::SendEvent(ability, Orv::Buildings::UpgradeEvent{false, false}, _world);
    }
}

void AbilityPanelView::Dispose()
{
    if (_world == nullptr || _world->IsDestroyed()) {
        return;
    }
    for (const auto& weak : _abilityViews) {
        auto* view = weak.Get();
        std::int32_t ability = NoEntity;
        if (view == nullptr || !AbilityAlive(*view, ability)) {
            continue;
        }
        // Puts the ability back among those without a view, so a panel opened later on the same
        // world can bind it again.
        _world->GetStore<AbilityUIComponent>().Remove(ability);
        if (auto* p = view->chargesProgress.Get()) {
            // Both indicators go back to 1, so a reload that was running does not show on the
            // button at its next binding.
            p->SetProgress(1.0f, 0.0f);
        }
        if (auto* p = view->mainProgress.Get()) {
            p->SetProgress(1.0f, 0.0f);
            p->SetReloadingActive(false);
        }
        view->SetShown(false);
    }
    // The basic attack only loses its binding; its progress and visibility are left alone.
    std::int32_t basic = NoEntity;
    if (auto* basicView = _basicAttack.Get(); basicView != nullptr && AbilityAlive(*basicView, basic)) {
        _world->GetStore<AbilityUIComponent>().Remove(basic);
    }
}

} // namespace Orv::Hero
