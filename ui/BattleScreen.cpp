/*
 * Connects the battle's HUD widgets with the ECS world. Awake attaches the button and joystick
 * listeners, Init binds the world, filters and panels, and Run then polls the wave events each
 * frame to show or hide the start button. Two jobs outlive the call that starts them, the delayed
 * button and the resource counters, so they check _alive, which ends with the object and not with
 * OnClose. _lockedWaveBtn holds the button back from StartWave until a wave completion is seen.
 */
#include "ui/BattleScreen.h"

#include "battle/WaveScrollBarView.h"
#include "battle/WaveStartEvent.h"
#include "core/profiles/OnResourceChangedEvent.h"
#include "core/profiles/ParticleComponent.h"
#include "core/profiles/ResourceComponent.h"
#include "core/profiles/ResourceViewComponent.h"
#include "core/services/Cheats.h"
#include "core/services/SharedData.h"
#include "core/world/WaveCompleteEvent.h"
#include "ecs/EcsExtensions.h"
#include "engine/async/Awaitables.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/ecs/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/serialize/FieldVisitor.h"
#include "engine/serialize/Instantiate.h"
#include "engine/ui/Button.h"
#include "hero/BlockControlComponent.h"
#include "hero/AbilityPanelView.h"
#include "hero/InputComponent.h"
#include "hero/JoystickView.h"
#include "hero/PlayerComponent.h"
#include "tutorial/TutorialManager.h"

#include <algorithm>
#include "ui/CombatDebugContainerComponent.h"
#include "ui/HealthBarContainerComponent.h"
#include "ui/PausePopup.h"
#include "ui/ResourceView.h"
#include "ui/ResourcesPanelView.h"
#include "ui/UiWorldExtensions.h"
#include "ui/WaveBarView.h"
#include "ui/WidgetContainerComponent.h"

namespace Orv::Ui {

using namespace Engine::Ecs;

namespace {

// The arguments are taken by value because the coroutine outlives its caller. `show` may capture
// the screen, so it must not be called once `alive` has expired.
Engine::Async::Task<> ShowAfter(double seconds, std::weak_ptr<bool> alive, std::function<void()> show)
{
    co_await Engine::Async::Delay(seconds);
    if (!alive.expired()) {
        show();
    }
}

} // namespace

void BattleScreen::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    GameScreen::Fields(visitor);
    visitor("StartWaveButton", _startWaveButton);
    visitor("WaveBtnVfx", _waveBtnVfx);
    visitor("HealthBarContainer", _healthBarContainer);
    visitor("WidgetContainer", _widgetContainer);
    visitor("CombatDebugContainer", _combatDebugContainer);
    visitor("StartWaveEnableDelay", _startWaveEnableDelay);
    visitor("Joystick", _joystickView);
    visitor("SettingsButton", _settingsButton);
    visitor("ResourcesPanelView", _resourcesPanelView);
    visitor("ResourcesToDisplay", _resouercesToDisplay);
    visitor("AbilityPanel", _abilityPanel);
    visitor("WaveScrollBarView", _waveScrollBarView);
    visitor("WaveBarView", _waveBarView);
}

void BattleScreen::Awake()
{
    if (_startWaveButton != nullptr) {
        _startWaveButton->OnClick.AddListener([this] { StartWave(); });
    }
    if (_settingsButton != nullptr) {
        _settingsButton->OnClick.AddListener([this] { OnPauseButtonClicked(); });
    }
    // The stick is null when either the joystick view or its own stick is missing.
    if (auto* stick = _joystickView != nullptr ? _joystickView->Stick() : nullptr) {
        stick->OnJoystickInput.AddListener([this](glm::vec2 input) { OnInputUpdate(input); });
        stick->OnJoystickInputFinish.AddListener([this] { ReturnJoystickToDefault(); });
    }
}

void BattleScreen::Init(World* screenWorld, PackedEntity screenEntity, std::shared_ptr<IScreenData> screenData)
{
    GameScreen::Init(screenWorld, screenEntity, screenData);
    // Data of another type, or none, leaves _sharedData as it was, null on a first showing. The
    // counters are then skipped and no tutorial holds back the start button.
    if (auto* battle = dynamic_cast<BattleScreenData*>(screenData.get())) {
        _sharedData = battle->SharedData;
    }
    // The filters are fetched once here; Run and the input handler use them without a null check,
    // relying on the world check before it.
    _inputFilter = &world->GetFilter<Include<Orv::Hero::InputComponent>>();
    _blockedInputFilter = &world->GetFilter<Include<Orv::Hero::BlockControlComponent, Orv::Hero::PlayerComponent>>();
    _waveStartFilter = &world->GetFilter<Include<Orv::Battle::WaveStartEvent>>();
    _waveCompleteFilter = &world->GetFilter<Include<Orv::Core::WaveCompleteEvent>>();

    // One entity carries all three container references, so other code can find them through the
    // world without knowing this screen.
    const std::int32_t hud = world->NewEntity();
    world->GetStore<HealthBarContainerComponent>().Add(hud).HealthBarContainer.Reset(_healthBarContainer);
    world->GetStore<WidgetContainerComponent>().Add(hud).Container.Reset(_widgetContainer);
    world->GetStore<CombatDebugContainerComponent>().Add(hud).CombatDebugContainer.Reset(_combatDebugContainer);

    if (_abilityPanel != nullptr) {
        _abilityPanel->SetWorld(world, _sharedData);
    }
    if (_waveScrollBarView != nullptr) {
        _waveScrollBarView->SetWorld(world, _sharedData);
    }
    if (_waveBarView != nullptr) {
        _waveBarView->SetWorld(world, _sharedData);
    }
    // The lock must be cleared before EnableStartWaveButton, which returns early while it is set.
    // The button starts hidden and appears after the delay.
    _lockedWaveBtn = false;
    SetStartWaveButtonActive(false);
    SpawnResourceCounters();
    EnableStartWaveButton();
}

void BattleScreen::Run()
{
    if (world == nullptr || world->IsDestroyed()) {
        return;
    }
    if (_abilityPanel != nullptr) {
        _abilityPanel->OnRun();
    }
    if (_waveScrollBarView != nullptr) {
        _waveScrollBarView->OnRun();
    }
    if (_waveBarView != nullptr) {
        _waveBarView->OnRun();
    }
    // Completion is handled before start, so when both events are present in one frame the button
    // leaves Run hidden.
    if (!_waveCompleteFilter->IsEmpty()) {
        _lockedWaveBtn = false;
        EnableStartWaveButton();
    }
    if (!_waveStartFilter->IsEmpty()) {
        SetStartWaveButtonActive(false);
    }
}

void BattleScreen::OnPauseButtonClicked()
{
    if (world == nullptr || world->IsDestroyed()) {
        return;
    }
    auto popupData = std::make_shared<PausePopupData>();
    popupData->SharedData = _sharedData;
    UiWorldExtensions::ShowPopup<PausePopup>(world, popupData, false);
}

// Each named resource gets a counter from the panel; the resource view system writes its amount in the
// next frame. A counter that arrives after the screen or the world went is given back at once.
void BattleScreen::SpawnResourceCounters()
{
    if (_resourcesPanelView == nullptr || _sharedData == nullptr) {
        return;
    }
    auto& resources = world->GetStore<Orv::Core::ResourceComponent>();
    for (const std::int32_t entity : world->GetFilter<Include<Orv::Core::ResourceComponent>>()) {
        // The id is copied and the entity packed because the counter arrives later, when the
        // entity may be gone or its index in use by another.
        const std::string id = resources.Get(entity).Id;
        if (std::find(_resouercesToDisplay.begin(), _resouercesToDisplay.end(), id) == _resouercesToDisplay.end()) {
            continue;
        }
        Engine::Async::FireAndForget(SpawnCounter(id, world->Pack(entity)));
    }
}

// Waits twice, for the counter and then for its particle template. After each wait the screen, the
// resource and what was loaded so far may be gone, so they are checked again before use.
Engine::Async::Task<> BattleScreen::SpawnCounter(std::string id, PackedEntity resource)
{
    // Taken before the first wait: `alive` is a local, so it can be tested after resuming even if
    // the screen no longer exists.
    std::weak_ptr<bool> alive = _alive;
    auto* shared = _sharedData;
    auto* panel = _resourcesPanelView;
    Engine::Scene::WeakRef<ResourceView> counter(co_await panel->SpawnResourceView(id, shared));
    std::int32_t entity = 0;
    // The order matters: `alive` is tested first, so `world`, a member, is not read from a
    // destroyed screen. The new counter has no owner yet, so it is destroyed here.
    if (alive.expired() || world == nullptr || !resource.Unpack(world, entity)) {
        if (auto* gone = counter.Get()) {
            gone->Destroy();
        }
        co_return;
    }
    Orv::Ecs::EcsExtensions::GetOrAddComponent<Orv::Core::ResourceViewComponent>(entity, world).View.Reset(counter.Get());
    // Sent after the view is bound, so whoever handles the event finds the counter on the resource
    // entity.
    Orv::Ecs::EcsExtensions::SendEvent(world, Orv::Core::OnResourceChangedEvent{id, resource, false});

    auto effect = co_await panel->GetResourceParticleTemplate(shared);
    // Unlike the first check, this one leaves the counter alone: it is already bound to the
    // resource entity, where OnClose finds it. The counter is tested too, since closing can
    // destroy it during the wait while _alive still holds.
    if (effect == nullptr || alive.expired() || counter.Get() == nullptr || !resource.Unpack(world, entity)) {
        co_return;
    }
    auto& instance = Engine::Serialize::Instantiate(*effect, &counter.Get()->GetTransform());
    Orv::Ecs::EcsExtensions::GetOrAddComponent<Orv::Core::ParticleComponent>(entity, world).ParticleSystem.Reset(&instance);
}

// The wave bars are disposed before the world check, so they are released even when the world has
// gone first.
void BattleScreen::OnClose()
{
    if (_waveScrollBarView != nullptr) {
        _waveScrollBarView->Dispose();
    }
    if (_waveBarView != nullptr) {
        _waveBarView->Dispose();
    }
    if (world == nullptr || world->IsDestroyed()) {
        return;
    }
    auto& views = world->GetStore<Orv::Core::ResourceViewComponent>();
    // Removing a component changes the filter being walked, so the entities are collected first
    // and changed afterwards.
    std::vector<std::int32_t> counters;
    for (const std::int32_t entity : world->GetFilter<Include<Orv::Core::ResourceViewComponent>>()) {
        counters.push_back(entity);
    }
    for (const std::int32_t entity : counters) {
        // The view may already have been destroyed; its component is removed either way.
        if (auto* view = views.Get(entity).View.Get()) {
            view->Destroy();
        }
        views.Remove(entity);
        auto& effects = world->GetStore<Orv::Core::ParticleComponent>();
        // Just the component is dropped here: the effect was instantiated under the counter's
        // transform. A resource may have none, for example when its template had not loaded yet.
        if (effects.Has(entity)) {
            effects.Remove(entity);
        }
    }
}

// The ability panel is released on disable, while the wave bars wait for OnClose.
void BattleScreen::OnDisable()
{
    if (_abilityPanel != nullptr) {
        _abilityPanel->Dispose();
    }
    SetStartWaveButtonActive(false);
}

void BattleScreen::OnInputUpdate(glm::vec2 input)
{
    if (world == nullptr || world->IsDestroyed()) {
        return;
    }
    // Zero is written instead of skipping the update, so the hero does not keep the last direction
    // from before the block. The stick on screen still follows the finger.
    if (!_blockedInputFilter->IsEmpty()) {
        input = glm::vec2(0.0f);
    }
    auto& inputs = world->GetStore<Orv::Hero::InputComponent>();
    for (const std::int32_t entity : *_inputFilter) {
        inputs.Get(entity).Input = input;
    }
    if (_joystickView != nullptr) {
        _joystickView->Move();
    }
}

void BattleScreen::ReturnJoystickToDefault()
{
    if (_joystickView != nullptr) {
        _joystickView->Return();
    }
}

void BattleScreen::StartWave()
{
    if (Orv::Core::Cheats::BlockWaveStart || world == nullptr || world->IsDestroyed()) {
        return;
    }
    // Set at once, so a delayed show that is still pending finds the lock and leaves the button
    // hidden. Run hides the button itself when it sees the event.
    _lockedWaveBtn = true;
    Orv::Ecs::EcsExtensions::SendEvent(world, Orv::Battle::WaveStartEvent{-1});
}

bool BattleScreen::StartWaveButtonShown() const
{
    // Reads the button object's own active flag; a missing button counts as not shown.
    return _startWaveButton != nullptr && _startWaveButton->GetGameObject().ActiveSelf();
}

void BattleScreen::SetStartWaveButtonActive(bool active)
{
    if (_startWaveButton != nullptr) {
        _startWaveButton->GetGameObject().SetActive(active);
    }
    if (_waveBtnVfx != nullptr) {
        _waveBtnVfx->SetActive(active);
    }
}

void BattleScreen::EnableStartWaveButton()
{
    const auto* tutorials = _sharedData != nullptr ? _sharedData->TutorialManager : nullptr;
    // When a tutorial or the lock stops it here, nothing is scheduled; the next try comes with the
    // next completed wave or Init.
    if ((tutorials != nullptr && tutorials->IsTutorialStarted() && tutorials->BlockGameMainLoop()) || _lockedWaveBtn) {
        return;
    }
    // The lock is tested again after the delay: with 0.7 seconds, a wave started 0.3 seconds in
    // keeps the button hidden. Capturing `this` relies on ShowAfter checking _alive first.
    Engine::Async::FireAndForget(ShowAfter(_startWaveEnableDelay, _alive, [this] {
        if (!_lockedWaveBtn) {
            SetStartWaveButtonActive(true);
        }
    }));
}

} // namespace Orv::Ui
