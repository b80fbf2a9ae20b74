/*
 * Builds enemies in two stages. Spawn checks the configuration, puts the gameplay components on
 * the requesting entity and removes the request; LoadView then asks the template's pool for a
 * view, and SetUpView links it when it arrives, perhaps in a later frame. Until then the enemy
 * exists without transform, animator or navigation. Since the entity, the world or this system may
 * be gone by that time, the callback carries a packed entity, a world handle and a shared alive
 * flag, and checks them before it touches anything.
 */
#include "battle/EnemySpawnSystem.h"

#include "battle/AggressiveDataComponent.h"
#include "battle/AiBehaviourAttachRequest.h"
#include "battle/DebugAreaComponent.h"
#include "battle/DebugAreaProvider.h"
#include "battle/AiHelper.h"
#include "battle/AiInitializedRequest.h"
#include "battle/AnimationClipComponent.h"
#include "battle/BossEnemyComponent.h"
#include "battle/CommonEnemyComponent.h"
#include "battle/DisposeAfterDeathTimeComponent.h"
#include "battle/EnemyComponent.h"
#include "battle/EnemySpawnRequest.h"
#include "battle/ForceStoppedFlag.h"
#include "battle/NavigationComponent.h"
#include "battle/NavigationProvider.h"
#include "battle/NewEnemyEvent.h"
#include "battle/UseAgroLimitFlag.h"
#include "combat/AbilityHelper.h"
#include "combat/AttackTypes.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/BuffCasterComponent.h"
#include "combat/CanBeTargetComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/CriticalStrikeDealer.h"
#include "combat/DistanceComponent.h"
#include "combat/EffectHolderProvider.h"
#include "combat/EffectsHolderComponent.h"
#include "combat/HealthComponent.h"
#include "combat/OwnerTagComponent.h"
#include "combat/TargetHelper.h"
#include "combat/TimeRangeComponent.h"
#include "core/config/EnemiesConfig.h"
#include "core/config/EnemyLevelsConfig.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/IResourceManager.h"
#include "core/services/SharedData.h"
#include "core/world/LevelDataComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/links/AnchorProvider.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/links/AnimatorProvider.h"
#include "ecs/links/DisposeDelayComponent.h"
#include "ecs/links/LinkExtension.h"
#include "ecs/shared/AiBehaviourComponent.h"
#include "ecs/shared/AnchorComponent.h"
#include "ecs/shared/EntityTypeComponent.h"
#include "ecs/shared/IdComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "hero/LevelComponent.h"

namespace Orv::Battle {

using namespace Engine::Ecs;
using Orv::Ecs::EcsExtensions;

EnemySpawnSystem::EnemySpawnSystem() = default;

// View callbacks still pending hold their own reference to the flag, so they can read it after the
// system is destroyed and return early.
EnemySpawnSystem::~EnemySpawnSystem()
{
    if (_alive) {
        *_alive = false;
    }
}

void EnemySpawnSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    _worldHandle = systems.GetWorldPtr();
    _sharedData = systems.GetShared<Orv::Core::SharedData>();
    _alive = std::make_shared<bool>(true);
    // A request that carries a DelayComponent is left out until that component is gone.
    _spawnRequestFilter = &_world->GetFilter<Include<EnemySpawnRequest>, Exclude<Orv::Ecs::DelayComponent>>();
    _levelActivityStopFilter = &_world->GetFilter<Include<Orv::Core::LevelDataComponent, ForceStoppedFlag>>();
    _world->GetStore<CommonEnemyComponent>();
    _world->GetStore<BossEnemyComponent>();
    _appear = Engine::Anim::Animator::StringToHash("Appear");
    const auto* storage = _sharedData != nullptr ? _sharedData->GlobalConfigStorage : nullptr;
    // Spawn uses both tables without further null checks, so a missing one stops the start here.
    if (storage == nullptr || storage->EnemiesConfig == nullptr || storage->EnemyLevelsConfig() == nullptr) {
        throw std::runtime_error("[EnemySpawnSystem]: the enemy configuration or the enemy level table is missing");
    }
    _enemyLevelsConfig = storage->EnemyLevelsConfig();
    _enemiesConfig = storage->EnemiesConfig;
    // Without a resource manager no pools are made; enemies still get their gameplay components,
    // but LoadView logs an error and they stay without a view.
    if (_sharedData->ResourceManager == nullptr) {
        return;
    }
    auto& pools = Engine::Scene::GameObject::Create("[EnemiesPools]");
    auto& active = Engine::Scene::GameObject::Create("[ActiveEnemies]");
    for (const auto& config : _enemiesConfig->EnemiesTypeConfigs()) {
        // Pools are keyed by template, not by enemy id, so types that share a template share one
        // pool.
        if (config == nullptr || config->Data.EnemyTemplate.empty() || _enemiesPools.contains(config->Data.EnemyTemplate)) {
            continue;
        }
        _enemiesPools.emplace(config->Data.EnemyTemplate,
                              std::make_unique<Pool>(*_sharedData->ResourceManager, config->Data.EnemyTemplate,
                                                     &pools.GetTransform(), &active.GetTransform(), PoolMaxSize,
                                                     PoolStartSize, true, false));
    }
}

void EnemySpawnSystem::Run(SystemGroup&)
{
    for (const auto entity : *_spawnRequestFilter) {
        if (!Spawn(entity)) {
            // The remaining requests are served next frame.
            break;
        }
    }
}

void EnemySpawnSystem::Reject(std::int32_t entity)
{
    // Its requester's markers go with it: a wave enemy that never spawned must not hold its wave open.
    _world->DeleteEntity(entity);
}

// Returns false only when the request was rejected. All checks come before the first component is
// added, so a rejected entity is never half an enemy.
bool EnemySpawnSystem::Spawn(std::int32_t entity)
{
    auto& requests = _world->GetStore<EnemySpawnRequest>();
    // A copy, because the stored request is removed further down while LoadView still needs its
    // position and rotation.
    const EnemySpawnRequest request = requests.Get(entity);
    auto& levels = _world->GetStore<Orv::Hero::LevelComponent>();
    // A request without a level spawns at level 1.
    const int level = levels.Has(entity) ? levels.Get(entity).Value : 1;

    const auto table = _enemyLevelsConfig->GetData(request.Id);
    const Orv::Core::EnemyLevelData* levelData = table != nullptr ? table->GetLevel(level) : nullptr;
    if (levelData == nullptr) {
        Engine::Core::Log::Error("no data for:{}. lvl:{}", request.Id, level);
        Reject(entity);
        return false;
    }
    const auto config = _enemiesConfig->GetEnemy(request.Id);
    if (config == nullptr) {
        Engine::Core::Log::Error("[EnemySpawnSystem]: no enemy configuration for '{}'", request.Id);
        Reject(entity);
        return false;
    }
    if (levelData->Attack == nullptr || levelData->Attributes == nullptr) {
        Engine::Core::Log::Error("[EnemySpawnSystem]: level {} of '{}' has no attack or no attributes", level, request.Id);
        Reject(entity);
        return false;
    }
    const auto& type = config->Data;
    const auto& attributes = *levelData->Attributes;

    // Anything that is not the boss kind is treated as a common enemy, so each enemy gets exactly
    // one kind marker and a matching type entry.
    if (IsKind(type.EnemyType, "BossEnemyComponent")) {
        EcsExtensions::GetOrAddComponent<BossEnemyComponent>(entity, _world);
        _world->GetStore<Orv::Ecs::EntityTypeComponent>().Add(entity) = Orv::Ecs::EntityTypeComponent::Of<BossEnemyComponent>();
    } else {
        EcsExtensions::GetOrAddComponent<CommonEnemyComponent>(entity, _world);
        _world->GetStore<Orv::Ecs::EntityTypeComponent>().Add(entity) = Orv::Ecs::EntityTypeComponent::Of<CommonEnemyComponent>();
    }
    _world->GetStore<EnemyComponent>().Add(entity);
    _world->GetStore<Orv::Combat::CanBeTargetComponent>().Add(entity);
    _world->GetStore<Orv::Ecs::IdComponent>().Add(entity).Id = type.Id;
    _world->GetStore<Orv::Combat::OwnerTagComponent>().Add(entity).Owner = Orv::Ecs::Owner::Enemy;
    auto& health = _world->GetStore<Orv::Combat::HealthComponent>().Add(entity);
    health.MaxValue = static_cast<float>(attributes.Health);
    // The enemy starts at full health.
    health.Value = health.MaxValue;
    _world->GetStore<Orv::Combat::DistanceComponent>().Add(entity).Distance = type.DistanceToTargetCheck;
    _world->GetStore<Orv::Combat::TimeRangeComponent>().Add(entity).TimeRange = type.TimeToTargetRaycastCheck;
    auto& aggressive = _world->GetStore<AggressiveDataComponent>().Add(entity);
    aggressive.AllowableDistanceFromPath = type.AllowableDistanceFromPath;
    aggressive.TimeToReachPath = type.TimeToReachPath;
    aggressive.CheckDistanceWhenAttacked = levelData->Attack->CheckDistanceWhenAttacked();
    aggressive.AllowRotationWhenAttacked = levelData->Attack->AllowRotationWhenAttacked();
    aggressive.Cooldown = attributes.Cooldown;
    aggressive.AttackRotationSpeed = type.AttackRotationSpeed;
    aggressive.AttackMinRotationAngle = type.AttackMinRotationAngle;
    if (type.UseAgroLimit) {
        _world->GetStore<UseAgroLimitFlag>().Add(entity);
    }

    _world->GetStore<Orv::Combat::CanHasTargetComponent>().Add(entity).TargetFilter =
        &Orv::Combat::TargetHelper::GetTargetFilter(_world, entity);

    // The basic ability: damage, range and critical strike (one per-level increment from level 1 on).
    const std::int32_t ability =
        Orv::Combat::AbilityHelper::InitBasicAbility(_world, entity, attributes.AttackDamage, attributes.AttackDistance);
    auto& crit = _world->GetStore<Orv::Combat::CriticalStrikeDealer>().Add(ability);
    // With a base chance of 5, a constant of 0.5 and level 3, the chance is 5 + 3 * 0.5 = 6.5. The
    // same constant raises the critical damage.
    crit.CritChance = attributes.CritChance + static_cast<float>(level) * type.CritForLevelContant;
    crit.CritDamage = attributes.CritDamage + static_cast<float>(level) * type.CritForLevelContant;
    if (!levelData->Buffs.empty()) {
        _world->GetStore<Orv::Combat::BuffCasterComponent>().Add(ability).BuffTypes = levelData->Buffs;
    }
    // With a zero or negative delay the component is not added at all.
    if (type.DisposeDelay > 0.0f) {
        _world->GetStore<Orv::Ecs::DisposeDelayComponent>().Add(entity).Delay = type.DisposeDelay;
    }
    auto& ai = _world->GetStore<Orv::Ecs::AiBehaviourComponent>().Add(entity);
    ai.DefaultBehaviourComponent = request.DefaultBehaviour;
    // The request attaches the same shared behaviour object that was just stored as the default.
    _world->GetStore<AiBehaviourAttachRequest>().Add(entity).BehaviourComponent = request.DefaultBehaviour;
    _world->GetStore<AiInitializedRequest>().Add(entity);

    // Shared with the view routine, which may finish in a later frame.
    auto typeCopy = std::shared_ptr<const Orv::Core::EnemyTypeData>(config, &config->Data);
    std::shared_ptr<const Orv::Core::EnemyLevelData> levelCopy;
    // GetLevel returned a plain pointer. This finds the table entry that owns the same object, so
    // the view routine holds shared ownership and the level data outlives this call.
    for (const auto& entry : table->Levels) {
        if (entry.get() == levelData) {
            levelCopy = entry;
        }
    }
    // Takes the entity out of the request filter; otherwise the next Run would try to spawn it
    // again.
    requests.Remove(entity);
    // A failure from here on does not undo the spawn: the entity remains an enemy without a view,
    // and the remaining requests are still served.
    LoadView(std::move(typeCopy), std::move(levelCopy), entity, request, attributes.Speed);
    return true;
}

// Asks the pool for a view and leaves the rest to the completion callback. Each way out before
// SetUpView leaves the entity as Spawn built it.
void EnemySpawnSystem::LoadView(std::shared_ptr<const Orv::Core::EnemyTypeData> type,
                                std::shared_ptr<const Orv::Core::EnemyLevelData> level, std::int32_t entity,
                                const EnemySpawnRequest& request, float speed)
{
    const auto found = _enemiesPools.find(type->EnemyTemplate);
    if (found == _enemiesPools.end() || level == nullptr) {
        Engine::Core::Log::Error("[EnemySpawnSystem]: no view pool for '{}' ({})", type->Id, type->EnemyTemplate);
        return;
    }
    Pool* pool = found->second.get();
    // Packed because the plain id may no longer stand for this enemy when the view arrives.
    const PackedEntity packed = _world->Pack(entity);
    auto task = pool->Get();
    // The shared data and the request are captured by value, since this call's arguments may be
    // gone when the task completes. The system and the pool are plain pointers; the system owns
    // the pool, so the alive flag covers both.
    task.OnCompleted([this, alive = _alive, world = _worldHandle, type, level, packed, request, speed,
                      pool](const Engine::Async::Task<Orv::Ecs::EntityReference*>& done) {
        // This test must come first: the code below uses members, which exist only while the flag
        // is true.
        if (!*alive || world->IsDestroyed()) {
            return;
        }
        if (!done.IsCompletedSuccessfully()) {
            std::string why = "cancelled";
            // Rethrowing is how the message is read out of the stored exception; for one that is
            // not a std::exception the text stays \"cancelled\".
            try {
                std::rethrow_exception(done.Exception());
            } catch (const std::exception& error) {
                why = error.what();
            } catch (...) {
            }
            Engine::Core::Log::Error("[EnemySpawnSystem]: the view of '{}' did not load: {}", type->Id, why);
            return;
        }
        if (done.Result() == nullptr) {
            return;
        }
        // An error during set-up is logged here and does not escape into the task that runs the
        // callback.
        try {
            SetUpView(*type, *level, packed, request, speed, *done.Result(), *pool);
        } catch (const std::exception& error) {
            Engine::Core::Log::Error("[EnemySpawnSystem]: setting up the view of '{}' failed: {}", type->Id, error.what());
        }
    });
}

// Joins a loaded view to its enemy. The order matters: placement, then the links and components,
// then the AI update that relies on them, and NewEnemyEvent last.
void EnemySpawnSystem::SetUpView(const Orv::Core::EnemyTypeData& type, const Orv::Core::EnemyLevelData& level,
                                 PackedEntity packed, const EnemySpawnRequest& request, float speed,
                                 Orv::Ecs::EntityReference& view, Pool& pool)
{
    std::int32_t entity = NoEntity;
    if (!packed.Unpack(_world, entity)) {
        // The enemy died or was removed while its view loaded.
        pool.Release(&view);
        return;
    }
    auto& object = view.GetGameObject();
    // The view is placed before its navigation parts are switched on, so they start from the spawn
    // point and not from where the pooled view last stood.
    object.GetTransform().SetPositionAndRotation(request.Position, request.Rotation);
    auto* provider = object.GetComponent<NavigationProvider>();
    if (provider != nullptr) {
        // The casts give the three parts one common type for the list; a part may be null and is
        // then skipped.
        for (Engine::Scene::Component* part : {static_cast<Engine::Scene::Component*>(provider->PathSearcher()),
                                               static_cast<Engine::Scene::Component*>(provider->Agent()),
                                               static_cast<Engine::Scene::Component*>(provider->AvoidanceController())}) {
            if (part != nullptr) {
                part->SetEnabled(true);
            }
        }
    }
    Orv::Ecs::WorldExtension::RegisterPool(_world, entity, view, pool);
    Orv::Ecs::LinkExtension::LinkEntityAndProvider(_world, entity, view);
    if (const auto& layer = _enemiesConfig->EnemiesSettings.PhysicsLayer; !layer.empty()) {
        const int index = Engine::Scene::Layers::NameToLayer(layer);
        // A negative index means that no layer has this name; the view then keeps its own layer.
        if (index >= 0) {
            object.SetLayer(index);
        }
    }
    // Stays null when the view has no animator; the trigger here and the clip search at the end
    // are then both skipped.
    Engine::Anim::Animator* animator = nullptr;
    if (auto* animatorProvider = object.GetComponent<Orv::Ecs::AnimatorProvider>(); animatorProvider != nullptr) {
        animator = animatorProvider->Animator();
    }
    if (animator != nullptr) {
        _world->GetStore<Orv::Ecs::AnimatorComponent>().Add(entity).Animator.Reset(animator);
        animator->SetTrigger(_appear);
    }
    // The anchor carries the enemy's health bar; a view without one shows no bar.
    if (auto* anchor = object.GetComponent<Orv::Ecs::AnchorProvider>(); anchor != nullptr && anchor->Anchor) {
        _world->GetStore<Orv::Ecs::AnchorComponent>().Add(entity).WorldAnchor = anchor->Anchor;
    }
    _world->GetStore<Orv::Ecs::SpeedComponent>().Add(entity).Speed = speed;
    if (provider != nullptr) {
        // This component also decides how the enemy is disposed: EnemyDeadSystem calls Release on
        // the provider stored here.
        auto& navigation = _world->GetStore<NavigationComponent>().Add(entity);
        navigation.PathSearcher.Reset(provider->PathSearcher());
        navigation.Agent.Reset(provider->Agent());
        navigation.AvoidanceController.Reset(provider->AvoidanceController());
        navigation.Provider.Reset(provider);
        const auto* storage = _sharedData->GlobalConfigStorage;
        // Without a navigation configuration the mask is 1, so only the lowest bit is set.
        navigation.GridGraphMask.Bits = storage->NavigationConfig != nullptr ? storage->NavigationConfig->GridGraphMask : 1u;
        if (auto* agent = provider->Agent(); agent != nullptr) {
            // The agent gets the same speed as SpeedComponent, so the two start out equal.
            agent->MaxSpeed = speed;
        }
    }
    if (auto* effects = object.GetComponent<Orv::Combat::EffectHolderProvider>(); effects != nullptr) {
        _world->GetStore<Orv::Combat::EffectsHolderComponent>().Add(entity).Holder.Reset(effects);
    }
    if (auto* debugArea = object.GetComponent<DebugAreaProvider>(); debugArea != nullptr) {
        auto& area = _world->GetStore<DebugAreaComponent>().Add(entity);
        area.AreaRoot = debugArea->AreaRoot;
        area.AreaView = debugArea->AreaView;
    }
    Orv::Combat::AttackTypes::AddTypeComponent(*level.Attack, _world, entity);
    // If the level's activity was stopped while the view was loading, the newcomer takes over the
    // stop. This comes before the AI update below, so the flag is already in place for it.
    if (!_levelActivityStopFilter->IsEmpty()) {
        EcsExtensions::GetOrAddComponent<ForceStoppedFlag>(entity, _world);
    }
    if (provider != nullptr) {
        // Runs only with a provider, because without one the enemy has no NavigationComponent.
        AiHelper::UpdateAiActivity(_world, entity);
    }
    if (animator != nullptr) {
        const auto& controller = animator->Controller();
        PackedEntity abilityLink = _world->GetStore<Orv::Combat::BasicAbilityLinkComponent>().Get(entity).AbilityEntity;
        std::int32_t ability = NoEntity;
        for (const auto& clip : animator->Clips()) {
            // The attack clip is stored on the basic ability's entity, not on the enemy. The first
            // clip with the configured name is used, and nothing is stored if the ability no
            // longer exists.
            if (clip.Name == type.AttackAnimationName && abilityLink.Unpack(_world, ability)) {
                // This shared pointer points at the clip but shares ownership of the controller,
                // so the controller stays alive as long as the component refers to the clip.
                EcsExtensions::GetOrAddComponent<AnimationClipComponent>(ability, _world).Clip =
                    std::shared_ptr<const Engine::Anim::AnimationClip>(controller, &clip);
                break;
            }
        }
        // Reads the dispose time out of the death animation: an event at time 1.2 whose string
        // contains \"Dispose\" stores 1.2. Without such a clip or event the component is not
        // added.
        for (const auto& clip : animator->Clips()) {
            if (clip.Name != type.DeathAnimationName) {
                continue;
            }
            for (const auto& event : clip.Events) {
                // A substring match, so a longer text around the word counts too.
                if (event.StringParameter.find("Dispose") != std::string::npos) {
                    // A clip with more than one such event keeps the first.
                    if (!_world->GetStore<DisposeAfterDeathTimeComponent>().Has(entity)) {
                        _world->GetStore<DisposeAfterDeathTimeComponent>().Add(entity).Time = event.Time;
                    }
                }
            }
            // Only the first clip with the death name is examined, even if it holds no dispose
            // event.
            break;
        }
    }
    // Sent last, so whoever handles the event finds the view linked and its components in place.
    EcsExtensions::SendEvent<NewEnemyEvent>(_world, entity);
}

} // namespace Orv::Battle
