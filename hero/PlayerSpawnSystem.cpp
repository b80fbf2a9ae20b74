/*
 * Turns each due spawn request into a complete hero: a copy of the character's template in the
 * scene, an entity holding its components, and separate entities for its basic attack and
 * abilities. Run collects the requests and calls Spawn, which checks the configuration, loads the
 * template, fills the entity and then calls InitBaseAttack, InitAbilities and AddFog. Those three
 * find the view through the hero entity, so the entity must be linked to its view before they run.
 * Cosmetic assets load in coroutines that outlive the call; they carry packed entities and a
 * world-alive flag and test both before attaching anything.
 */
#include "hero/PlayerSpawnSystem.h"

#include "hero/AbilitiesHolder.h"
#include "hero/AimingView.h"
#include "hero/AimingViewComponent.h"
#include "hero/AimingViewProvider.h"
#include "hero/AnimationEventHandler.h"
#include "hero/AnimationHandlerComponent.h"
#include "hero/AnimatorClips.h"
#include "hero/ArrowComponents.h"
#include "hero/ArrowProvider.h"
#include "hero/BlendAimingComponent.h"
#include "hero/BuffedShotsFeedbackComponent.h"
#include "hero/CanAimComponent.h"
#include "hero/ComboComponent.h"
#include "hero/ExperienceComponent.h"
#include "hero/LevelComponent.h"
#include "hero/PlayerAbilityFlag.h"
#include "hero/PlayerComponent.h"
#include "hero/PlayerSpawnRequest.h"
#include "hero/ShotFeedbackHelper.h"
#include "hero/WorldAlive.h"

#include "battle/DebugAreaComponent.h"
#include "battle/DebugAreaProvider.h"
#include "battle/SceneData.h"
#include "battle/VirtualCameraSetFollowRequest.h"
#include "battle/VirtualCameraSetLookAtRequest.h"
#include "combat/AbilityHelper.h"
#include "combat/CanBeTargetComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/CriticalStrikeDealer.h"
#include "combat/DamageMultiplierComponent.h"
#include "combat/DirectionLookComponent.h"
#include "combat/DirectionLookProvider.h"
#include "combat/DistanceComponent.h"
#include "combat/EffectHolderProvider.h"
#include "combat/EffectsHolderComponent.h"
#include "combat/HealthChangedRequest.h"
#include "combat/HealthComponent.h"
#include "combat/HitEffectComponent.h"
#include "combat/OnHealingEffectComponent.h"
#include "combat/OwnerTagComponent.h"
#include "combat/TargetHelper.h"
#include "combat/TimeRangeComponent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/profiles/AbilityState.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/services/IResourceManager.h"
#include "core/services/SharedData.h"
#include "ecs/links/AnchorProvider.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/links/AnimatorProvider.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/IComponentProvider.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/links/LinkExtension.h"
#include "ecs/shared/AnchorComponent.h"
#include "ecs/shared/EntityTypeComponent.h"
#include "ecs/shared/IdComponent.h"
#include "ecs/shared/IndexComponent.h"
#include "ecs/shared/PositionComponent.h"
#include "ecs/shared/RigidbodyComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/assets/AssetManager.h"
#include "engine/async/FireAndForget.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/Instantiate.h"

#include <glm/gtc/quaternion.hpp>

#include <stdexcept>

namespace Orv::Hero {

using namespace Engine::Ecs;
using Engine::Scene::GameObject;

namespace {

// What the spawn cannot do without; a template missing one stops the spawn with this error.
template <typename T>
T& Required(T* part, const char* what, const std::string& address)
{
    // Throwing, rather than returning null, lets Spawn bind references without a check after each
    // lookup. Its catch block logs the message, for example "the hero template 'X' has no rigid
    // body", and undoes the spawn.
    if (part == nullptr) {
        throw std::runtime_error("the hero template '" + address + "' has no " + what);
    }
    return *part;
}

// Loads both templates before touching the entity, so a failure of either leaves the basic attack
// without buffed feedbacks instead of with one side only. The addresses are taken by value because
// the coroutine still needs them after its caller has returned.
Engine::Async::Task<> LoadBuffedShotFeedbacks(World* world, PackedEntity entity, std::string left, std::string right,
                                              Orv::Core::IResourceManager* resources)
{
    // Taken before the first suspension, while the world pointer is known to be valid; after a
    // wait this flag is what tells whether the pointer may still be used.
    const auto alive = WorldAlive::Of(world);
    try {
        auto rightTemplate = co_await resources->LoadResourceAsync<Engine::Anim::FeedbackPlayer>(right);
        auto leftTemplate = co_await resources->LoadResourceAsync<Engine::Anim::FeedbackPlayer>(left);
        std::int32_t id = NoEntity;
        // The flag comes first because Unpack already uses the world. An entity deleted during the
        // load fails to unpack, and the loaded feedbacks are then not instantiated.
        if (!*alive || !entity.Unpack(world, id)) {
            co_return;
        }
        auto& buffed = world->GetStore<BuffedShotsFeedbackComponent>();
        // Reuses a component that is already there, so Add is not called twice for the same
        // entity.
        auto& component = buffed.Has(id) ? buffed.Get(id) : buffed.Add(id);
        component.LeftShotFeedback.Reset(&Engine::Serialize::Instantiate(*leftTemplate));
        component.RightShotFeedback.Reset(&Engine::Serialize::Instantiate(*rightTemplate));
    } catch (const std::exception& e) {
        // The task is started with FireAndForget and nobody awaits its result, so a failed load
        // has to be caught and reported here. The basic attack itself is not affected.
        Engine::Core::Log::Error("[PlayerSpawnSystem]: buffed shot feedbacks not loaded: {}", e.what());
    }
}

// Brings in the aim marker of one ability after the ability entity already exists. The
// configuration is passed as a plain pointer and read again after the load, also in the error
// message, so it must outlive the task.
Engine::Async::Task<> LoadAimView(World* world, PackedEntity ability, const IAbility* config,
                                  Engine::Scene::WeakRef<Engine::Scene::Transform> holder,
                                  Orv::Core::IResourceManager* resources)
{
    const auto alive = WorldAlive::Of(world);
    try {
        auto marker = co_await resources->LoadResourceAsync<AimingView>(config->AimingView());
        std::int32_t id = NoEntity;
        // Three things can disappear during the load: the world, the ability entity and the view's
        // holder transform. If one is gone, the marker has no place to go and none is created.
        if (!*alive || !ability.Unpack(world, id) || !holder) {
            co_return;
        }
        // The copy is parented to the holder inside the hero's view, then set up and hidden before
        // it is stored, so whoever finds the component gets a marker that is ready but not
        // showing.
        auto& view = Engine::Serialize::Instantiate(*marker, holder.Get());
        config->SetupAimingView(view, 1);
        view.Hide();
        auto& views = world->GetStore<AimingViewComponent>();
        (views.Has(id) ? views.Get(id) : views.Add(id)).View.Reset(&view);
    } catch (const std::exception& e) {
        Engine::Core::Log::Error("[PlayerSpawnSystem]: aim marker '{}' not loaded: {}", config->AimingView(), e.what());
    }
}

// Attaches the fog to the hero's view once it is loaded. The hero is looked up only after the
// wait, since it may have been removed in the meantime.
Engine::Async::Task<> LoadFog(World* world, PackedEntity player, std::string address, Orv::Core::IResourceManager* resources)
{
    const auto alive = WorldAlive::Of(world);
    try {
        auto fog = co_await resources->LoadResourceAsync<Engine::Anim::ParticleSystem>(address);
        Engine::Scene::Transform* transform = nullptr;
        // This lookup covers both a missing hero and a missing view; the alive flag must be tested
        // before it because it reads the world.
        if (!*alive || !Orv::Ecs::LinkExtension::TryGetViewEntityTransform(player, world, transform)) {
            co_return;
        }
        Engine::Serialize::Instantiate(*fog, transform, false);
    } catch (const std::exception& e) {
        Engine::Core::Log::Error("[PlayerSpawnSystem]: fog '{}' not loaded: {}", address, e.what());
    }
}

} // namespace

void PlayerSpawnSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    // May be null. Spawn tests it while looking for the configuration and returns early in that
    // case, so the code after that check, including the Init methods and AddFog, uses it without
    // testing again.
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    _requests = &_world->GetFilter<Include<PlayerSpawnRequest>, Exclude<Orv::Ecs::DelayComponent>>();
}

void PlayerSpawnSystem::Run(SystemGroup&)
{
    // The requests are copied out first because the second loop deletes them and Spawn creates
    // entities and adds components, which must not happen while the filter is being walked. The
    // vector is a member so that its memory can be reused from one run to the next.
    _served.clear();
    for (const std::int32_t request : *_requests) {
        _served.push_back(request);
    }
    for (const std::int32_t request : _served) {
        // Stays empty when the request has no position, which makes Spawn choose the place. The
        // value is copied out before Spawn adds components to the stores.
        std::optional<glm::vec3> position;
        if (const auto* at = _world->GetStore<Orv::Ecs::PositionComponent>().TryGet(request)) {
            position = at->Position;
        }
        Spawn(position);
        // Deleted whether or not Spawn returned a hero, so a request that fails because of bad
        // configuration is reported once and not repeated at every run.
        _world->DeleteEntity(request);
    }
}

// Checks the configuration and loads the template before creating anything, so those failures need
// no clean-up. From the creation of the entity on, everything runs inside one try block whose
// handler removes the hero entity and the view. The template load blocks, so on success the hero
// is usable as soon as this returns.
std::int32_t PlayerSpawnSystem::Spawn(std::optional<glm::vec3> customSpawnPos)
{
    const auto* storage = _sharedData != nullptr ? _sharedData->GlobalConfigStorage : nullptr;
    const auto* holder = storage != nullptr ? storage->CharacterHolderConfig.get() : nullptr;
    // Only the first configured character is used; a missing list, an empty list and a null first
    // entry all end the same way.
    if (holder == nullptr || holder->Datas().empty() || !holder->Datas().front()) {
        Engine::Core::Log::Error("[PlayerSpawnSystem]: no character is configured; the hero is not spawned");
        return NoEntity;
    }
    const Orv::Core::CharacterConfig& character = *holder->Datas().front();
    // The level lookups further down are dereferenced directly, so a character without levels has
    // to be turned away here.
    if (character.Levels().empty()) {
        Engine::Core::Log::Error("[PlayerSpawnSystem]: character '{}' has no levels; the hero is not spawned", character.Id);
        return NoEntity;
    }

    // The place is chosen in this order: the position given by the caller, the scene's spawn
    // point, and the world origin when neither exists.
    glm::vec3 position(0.0f);
    if (customSpawnPos) {
        position = *customSpawnPos;
    } else if (_sharedData->SceneData != nullptr && _sharedData->SceneData->SpawnPoint() != nullptr) {
        position = _sharedData->SceneData->SpawnPoint()->Position();
    }

    // The template's root holds the view's link to its entity.
    auto handle = Engine::Assets::AssetManager::LoadComponentAsync<Orv::Ecs::EntityReference>(character.CharacterTemplate);
    // Waits for the load instead of suspending, which keeps Spawn synchronous and lets it return
    // the finished entity.
    handle.WaitForCompletion();
    if (!handle.Succeeded()) {
        Engine::Core::Log::Error("[PlayerSpawnSystem]: the hero template '{}' does not load: {}", character.CharacterTemplate,
                                 handle.Error());
        // The handle is released on the failure path too, so each load is matched by one release.
        handle.Release();
        return NoEntity;
    }
    // The quaternion is given as w, x, y, z, so this is the identity: the hero starts unrotated.
    GameObject& view =
        Engine::Serialize::Instantiate(handle.Shared()->GetGameObject(), position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The template is needed only for making the copy; from here on the code works with the copy
    // alone.
    handle.Release();

    // Created outside the try block so that the handler can still name it and delete it.
    const std::int32_t player = _world->NewEntity();
    try {
        const std::string& address = character.CharacterTemplate;
        // All required parts are looked up before the first component is added. A template that
        // lacks one therefore fails while the entity is still empty, and no other entity has been
        // created for this hero.
        auto& reference = Required(view.GetComponent<Orv::Ecs::EntityReference>(), "EntityReference", address);
        auto& body = Required(view.GetComponent<Engine::Physics::Rigidbody>(), "rigid body", address);
        auto& animatorProvider = Required(view.GetComponent<Orv::Ecs::AnimatorProvider>(), "AnimatorProvider", address);
        auto& anchor = Required(view.GetComponent<Orv::Ecs::AnchorProvider>(), "AnchorProvider", address);
        auto& look = Required(view.GetComponent<Orv::Combat::DirectionLookProvider>(), "DirectionLookProvider", address);
        auto& aimProvider = Required(view.GetComponent<AimingViewProvider>(), "AimingViewProvider", address);
        // The result is dropped on purpose: this only makes sure the marker exists. InitBaseAttack
        // fetches it again under the same key.
        Required(aimProvider.GetAimView("BasicAbilityComponent"), "aim marker for the basic attack", address);
        auto& eventHandler =
            Required(view.GetComponentInChildren<AnimationEventHandler>(true), "AnimationEventHandler", address);

        _world->GetStore<PlayerComponent>().Add(player);
        // The experience is the saved amount of the resource that the character holder names for
        // levels. Without a profile manager it is 0, and the level is picked for that value.
        const std::int32_t experience = _sharedData->PlayerProfileManager != nullptr
                                            ? _sharedData->PlayerProfileManager->GetResourceValue(holder->ResourceForLevels())
                                            : 0;
        // Must come before InitBaseAttack, InitAbilities and AddFog, which reach the view by way
        // of the player entity.
        Orv::Ecs::LinkExtension::LinkEntityAndProvider(_world, player, reference);
        if (auto* effects = view.GetComponent<Orv::Combat::EffectHolderProvider>()) {
            _world->GetStore<Orv::Combat::EffectsHolderComponent>().Add(player).Holder.Reset(effects);
        }
        if (auto* debugArea = view.GetComponent<Orv::Battle::DebugAreaProvider>()) {
            auto& area = _world->GetStore<Orv::Battle::DebugAreaComponent>().Add(player);
            area.AreaRoot = debugArea->AreaRoot;
            area.AreaView = debugArea->AreaView;
        }
        // The guide arrow is an entity of its own, not a component of the hero. Its distance is
        // the provider's hide distance, whereas the hero's own DistanceComponent further down
        // holds the shot reach.
        if (auto* arrowProvider = view.GetComponent<ArrowProvider>(); arrowProvider != nullptr && arrowProvider->Arrow) {
            const std::int32_t arrow = _world->NewEntity();
            _world->GetStore<ArrowComponent>().Add(arrow);
            _world->GetStore<Orv::Ecs::ViewComponent>().Add(arrow).View = arrowProvider->Arrow;
            _world->GetStore<Orv::Combat::DistanceComponent>().Add(arrow).Distance = arrowProvider->HideDistance;
            _world->GetStore<ArrowCameraComponent>().Add(arrow).CameraObj.Reset(
                Engine::Scene::SceneManager::FindObjectOfType<ArrowCamera>(true));
            // Closes the link in the other direction: the entity already refers to the view, and
            // now the view can find its entity.
            arrowProvider->Arrow->Entity = _world->Pack(arrow);
        }
        _world->GetStore<Orv::Ecs::RigidbodyComponent>().Add(player).Rigidbody.Reset(&body);
        _world->GetStore<AnimationHandlerComponent>().Add(player).AnimationEventHandler.Reset(&eventHandler);
        eventHandler.Init(_world, _world->Pack(player));
        _world->GetStore<Orv::Ecs::EntityTypeComponent>().Add(player) = Orv::Ecs::EntityTypeComponent::Of<PlayerComponent>();
        _world->GetStore<Orv::Ecs::AnimatorComponent>().Add(player).Animator.Reset(animatorProvider.Animator());
        _world->GetStore<Orv::Ecs::AnchorComponent>().Add(player).WorldAnchor = anchor.Anchor;
        auto& direction = _world->GetStore<Orv::Combat::DirectionLookComponent>().Add(player);
        direction.RotationPivot = look.RotationPivot;
        direction.Axis = look.Axis;
        direction.RotationSpeed = holder->RotationSpeed();
        direction.LookDirection = glm::vec3(0.0f);

        // Everything that depends on the level is read from this one record, so health, speed,
        // damage and multipliers belong to the same level.
        const Orv::Core::CharacterLevel& level = *character.GetLevelDataByExp(experience);
        _world->GetStore<LevelComponent>().Add(player).Value = level.Level();
        // The band runs from the experience at which the current level starts to the one at which
        // the next starts. If level 3 starts at 200 and level 4 at 350, a hero with 260 gets 200
        // and 350.
        auto& band = _world->GetStore<ExperienceComponent>().Add(player);
        band.MinExp = level.ExpForLevel();
        band.NextLevelExp = character.GetLevel(level.Level() + 1)->ExpForLevel();

        // Both values are set from the level, so the hero starts with full health.
        auto& health = _world->GetStore<Orv::Combat::HealthComponent>().Add(player);
        health.MaxValue = health.Value = static_cast<float>(level.Health());
        _world->GetStore<Orv::Combat::OnHealingEffectComponent>().Add(player).Type = Orv::Core::EffectType::OnPlayerHealed;
        // The request sits on a new entity and names the hero by packed handle, so the starting
        // health is announced the same way as a change to an existing hero's.
        _world->GetStore<Orv::Combat::HealthChangedRequest>().Add(_world->NewEntity()).Target = _world->Pack(player);

        _world->GetStore<Orv::Ecs::SpeedComponent>().Add(player).Speed = level.Speed();
        _world->GetStore<Orv::Combat::CanHasTargetComponent>().Add(player).TargetFilter =
            &Orv::Combat::TargetHelper::GetTargetFilter(_world, player);
        _world->GetStore<Orv::Combat::DistanceComponent>().Add(player).Distance =
            character.GetLevel(level.Level())->ShotMaxDistance();
        _world->GetStore<Orv::Combat::TimeRangeComponent>().Add(player).TimeRange = character.TimeToTargetRaycastCheck;

        _world->GetStore<BlendAimingComponent>().Add(player);
        _world->GetStore<Orv::Combat::CanBeTargetComponent>().Add(player);
        _world->GetStore<Orv::Combat::OwnerTagComponent>().Add(player).Owner = Orv::Ecs::Owner::Player;

        // Providers placed on the template add further components to the hero. One that is a scene
        // component counts only while active and enabled; one that is not has no such state, so
        // the null cast lets it through.
        for (auto* provider : view.GetComponentsInChildren<Orv::Ecs::IComponentProvider>()) {
            if (auto* component = dynamic_cast<Engine::Scene::Component*>(provider);
                component == nullptr || component->IsActiveAndEnabled()) {
                provider->AddComponent(player, _world);
            }
        }

        // Runs after the link and the hero's own components are in place, since building the
        // attack and the abilities reads the view through the player entity.
        InitBaseAttack(player, character, level);
        InitAbilities(player, character, level.AbilitiesDamageMultiplier());

        // Look-at and follow are two separate requests, each on its own new entity, and both aim
        // at the root of the new view.
        _world->GetStore<Orv::Battle::VirtualCameraSetLookAtRequest>().Add(_world->NewEntity()).Target.Reset(&view.GetTransform());
        _world->GetStore<Orv::Battle::VirtualCameraSetFollowRequest>().Add(_world->NewEntity()).Target.Reset(&view.GetTransform());
        AddFog(player);
    } catch (const std::exception& e) {
        // Reached by a missing template part or by an exception from a later step. The entity and
        // the copied view are both removed, so no view stays in the scene without its entity.
        Engine::Core::Log::Error("[PlayerSpawnSystem]: the hero is not spawned: {}", e.what());
        _world->DeleteEntity(player);
        GameObject::Destroy(view);
        return NoEntity;
    }
    return player;
}

// Builds the basic attack as an entity separate from the hero, with damage and reach from the
// level. Expects the hero to be linked to its view already, because the aim marker is taken from
// there.
void PlayerSpawnSystem::InitBaseAttack(std::int32_t player, const Orv::Core::CharacterConfig& character,
                                       const Orv::Core::CharacterLevel& level)
{
    const std::int32_t basic =
        Orv::Combat::AbilityHelper::InitBasicAbility(_world, player, level.Damage(), level.ShotMaxDistance());
    _world->GetStore<PlayerAbilityFlag>().Add(basic);
    _world->GetStore<Orv::Ecs::IdComponent>().Add(basic).Id = "basic_ability";
    auto& critical = _world->GetStore<Orv::Combat::CriticalStrikeDealer>().Add(basic);
    // One bonus, growing with the level, is added to both chance and damage. With a constant of
    // 0.5 at level 4 it is 2, so a chance of 10 becomes 12 and a damage of 150 becomes 152.
    const float bonus = static_cast<float>(level.Level()) * character.CritForLevelContant;
    critical.CritChance = level.CritChance() + bonus;
    critical.CritDamage = level.CritDamage() + bonus;

    auto* link = Orv::Ecs::LinkExtension::GetView(_world, _world->Pack(player));
    auto* aimProvider = link != nullptr ? link->GetGameObject().GetComponent<AimingViewProvider>() : nullptr;
    // This marker is part of the template, so unlike the ability markers it needs no loading. It
    // is stretched to the attack's reach and hidden, and aiming is enabled in the same step.
    if (auto* marker = aimProvider != nullptr ? aimProvider->GetAimView("BasicAbilityComponent") : nullptr) {
        marker->SetLength(level.ShotMaxDistance());
        marker->Hide();
        _world->GetStore<CanAimComponent>().Add(basic);
        _world->GetStore<AimingViewComponent>().Add(basic).View.Reset(marker);
    }

    auto& combo = _world->GetStore<ComboComponent>().Add(basic);
    combo.MaxTimeBetweenAttacks = character.MaxTimeBetweenAttacks;
    // Clips are stored in the configured order, so position 0, where the combo starts, belongs to
    // the first attack in the list.
    for (const auto& attack : character.BasicCombo) {
        combo.BasicCombo.push_back(AnimatorClips::Find(_world, player, attack.AnimationName));
    }
    combo.CurrentComboAttack = 0;
    _world->GetStore<Orv::Combat::HitEffectComponent>().Add(basic);

    // Feedbacks are extras: without a resource manager the attack is still complete, it just gets
    // none. The entity is packed for the task because it may be deleted before the load ends.
    if (auto* resources = _sharedData->ResourceManager) {
        ShotFeedbackHelper::AddShotEffectAsync(_world, basic, character.LeftShotFeedback, character.RightShotFeedback,
                                               *resources);
        Engine::Async::FireAndForget(LoadBuffedShotFeedbacks(_world, _world->Pack(basic), character.LeftBuffedShotFeedback,
                                                             character.RightBuffedShotFeedback, resources));
    }
}

// Creates one entity for each configured ability of the character. An unknown id is logged and
// skipped, so one bad entry does not cost the hero its other abilities.
void PlayerSpawnSystem::InitAbilities(std::int32_t player, const Orv::Core::CharacterConfig& character,
                                      float abilityDamageMultiplier)
{
    const AbilitiesHolder& abilities = AbilitiesHolder::Of(_world, *_sharedData);
    auto* link = Orv::Ecs::LinkExtension::GetView(_world, _world->Pack(player));
    auto* aimProvider = link != nullptr ? link->GetGameObject().GetComponent<AimingViewProvider>() : nullptr;
    for (std::size_t i = 0; i < character.Abilities().size(); ++i) {
        const std::string& id = character.Abilities()[i];
        const IAbility* config = abilities.GetConfig(id);
        if (config == nullptr) {
            Engine::Core::Log::Error("[PlayerSpawnSystem]: character '{}' names an ability '{}' that is not configured",
                                     character.Id, id);
            continue;
        }
        // Remains 0 when there is no profile manager or when nothing has been saved for this
        // ability.
        int level = 0;
        if (_sharedData->PlayerProfileManager != nullptr) {
            if (auto state = _sharedData->PlayerProfileManager->GetState<Orv::Core::AbilityState>(config->Id())) {
                level = state->Level;
            }
        }
        const std::int32_t ability = config->CreateAbility(_world, player, level);
        _world->GetStore<PlayerAbilityFlag>().Add(ability);
        // The index is the place in the character's list, not a running count of created
        // abilities. If the second of three ids is unknown, the other two get 0 and 2.
        _world->GetStore<Orv::Ecs::IndexComponent>().Add(ability).Index = static_cast<int>(i);
        _world->GetStore<Orv::Combat::DamageMultiplierComponent>().Add(ability).Multiplier = abilityDamageMultiplier;
        if (!config->AimingView().empty() && aimProvider != nullptr) {
            // Added at once, while the marker follows when its load finishes. Until then, or for
            // good if the load fails, the ability has CanAimComponent without an
            // AimingViewComponent from here, so readers must allow for that.
            _world->GetStore<CanAimComponent>().Add(ability);
            if (auto* resources = _sharedData->ResourceManager) {
                // The holder is passed as a weak reference because the view can be destroyed while
                // the marker is loading.
                Engine::Async::FireAndForget(LoadAimView(_world, _world->Pack(ability), config,
                                                         Engine::Scene::WeakRef<Engine::Scene::Transform>(aimProvider->Holder()),
                                                         resources));
            }
        }
    }
}

// Fog is optional: if any link in the chain of configuration is missing or the address is empty,
// the method returns without logging and the hero is left as it is.
void PlayerSpawnSystem::AddFog(std::int32_t player)
{
    const auto* storage = _sharedData->GlobalConfigStorage;
    const auto* level = storage != nullptr ? storage->LevelConfig.get() : nullptr;
    if (level == nullptr || !level->PlayerProfileConfig || level->PlayerProfileConfig->FogAroundPlayer().empty() ||
        _sharedData->ResourceManager == nullptr) {
        return;
    }
    Engine::Async::FireAndForget(
        LoadFog(_world, _world->Pack(player), level->PlayerProfileConfig->FogAroundPlayer(), _sharedData->ResourceManager));
}

} // namespace Orv::Hero
