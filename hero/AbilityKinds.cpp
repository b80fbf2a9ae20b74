/*
 * Builds and refreshes the entities that stand for hero abilities in the world. AbilityEntity
 * handles what all kinds share, and each kind then adds its own component, plus damage or buff
 * components where it needs them. Creation copies the settings that do not depend on the level; an
 * update mostly replaces only the level's record and the values taken from it. The components
 * point into the configuration's level lists, so the configuration must outlive the entities and
 * its lists must not change.
 */
#include "hero/AbilityKinds.h"

#include "hero/AbilityComponent.h"
#include "hero/AbilityKindComponents.h"
#include "hero/AimingView.h"
#include "hero/AnimatorClips.h"
#include "hero/ChargesComponent.h"
#include "hero/LevelComponent.h"

#include "combat/BuffCasterComponent.h"
#include "combat/CanHasTargetComponent.h"
#include "combat/DamageDealerComponent.h"
#include "core/profiles/ConditionComponent.h"
#include "core/profiles/PriceComponent.h"
#include "core/world/TutorialStateComponent.h"
#include "ecs/shared/IconComponent.h"
#include "ecs/shared/IdComponent.h"
#include "ecs/time/ReloadTimeComponent.h"
#include "ecs/time/ReloadingComponent.h"

namespace Orv::Hero {

using Engine::Ecs::World;

namespace {

// Updates need this because an ability created at level 0 lacks some components, such as damage,
// until its first real level.
template <typename T>
T& GetOrAdd(World* world, std::int32_t entity)
{
    auto& store = world->GetStore<T>();
    return store.Has(entity) ? store.Get(entity) : store.Add(entity);
}

// The conditions depend on whether a tutorial runs at the moment of the call; they are not
// recomputed here when it ends.
void SetNextLevel(World* world, std::int32_t entity, const AbilityLevel& next, bool tutorial)
{
    GetOrAdd<Core::ConditionComponent>(world, entity).Conditions = next.GetConditions(tutorial);
    GetOrAdd<Core::PriceComponent>(world, entity).Price = next.Price();
}

void CopyTargetSearch(World* world, std::int32_t owner, std::int32_t entity)
{
    auto& store = world->GetStore<Combat::CanHasTargetComponent>();
    if (store.Has(owner)) {
        // Copied by value first, so the write does not rely on a reference into the same store
        // surviving the add.
        const Combat::CanHasTargetComponent copy = store.Get(owner);
        GetOrAdd<Combat::CanHasTargetComponent>(world, entity) = copy;
    }
}

// Returns the time of the first match in list order, comparing either the event's function name or
// its string parameter, and the fallback when nothing matches.
float FirstEventTime(const Engine::Anim::AnimationClip& clip, std::string_view parameter, bool byFunction, float otherwise)
{
    for (const auto& event : clip.Events) {
        if ((byFunction ? event.FunctionName : event.StringParameter) == parameter) {
            return event.Time;
        }
    }
    return otherwise;
}

} // namespace

bool AbilityEntity::TutorialRuns(World* world)
{
    return world->GetStore<Core::TutorialStateComponent>().Count() > 0;
}

std::int32_t AbilityEntity::Create(World* world, std::int32_t owner, const IAbility& config, int level,
                                   const AbilityLevel* record, const AbilityLevel* next)
{
    const std::int32_t entity = world->NewEntity();
    const bool tutorial = TutorialRuns(world);
    world->GetStore<AbilityComponent>().Add(entity).Owner = world->Pack(owner);
    world->GetStore<Orv::Ecs::IdComponent>().Add(entity).Id = config.Id();
    world->GetStore<Orv::Ecs::IconComponent>().Add(entity).Icon = config.Icon();
    world->GetStore<LevelComponent>().Add(entity).Value = level;
    auto& charges = world->GetStore<ChargesComponent>().Add(entity);
    auto& reload = world->GetStore<Orv::Ecs::ReloadTimeComponent>().Add(entity);
    // A level 0 ability has no record, so charges and reload time keep their defaults, while the
    // conditions and price of level 1 are still set below.
    if (level > 0 && record != nullptr) {
        charges.MaxAmount = charges.CurrentAmount = record->Charges();
        reload.ReloadTime = record->ReloadTime();
    }
    if (next != nullptr) {
        SetNextLevel(world, entity, *next, tutorial);
    }
    return entity;
}

void AbilityEntity::Update(std::int32_t entity, World* world, int level, const AbilityLevel* record, const AbilityLevel* next)
{
    world->GetStore<LevelComponent>().Get(entity).Value = level;
    const bool tutorial = TutorialRuns(world);
    // With no record for the level only the level number changes; charges, reload time, conditions
    // and price stay as they were.
    if (record == nullptr) {
        return;
    }
    auto& charges = GetOrAdd<ChargesComponent>(world, entity);
    charges.MaxAmount = record->Charges();
    // An upgrade refills the charges only when no reload is under way. With 1 of 3 left and a new
    // maximum of 4, a reloading ability has 1 of 4 and an idle one 4 of 4.
    if (!world->GetStore<Orv::Ecs::ReloadingComponent>().Has(entity)) {
        charges.CurrentAmount = charges.MaxAmount;
    }
    GetOrAdd<Orv::Ecs::ReloadTimeComponent>(world, entity).ReloadTime = record->ReloadTime();
    if (next != nullptr) {
        SetNextLevel(world, entity, *next, tutorial);
    } else {
        // There is no further level to buy, so the conditions and price of the upgrade just made
        // must not linger.
        world->GetStore<Core::ConditionComponent>().Remove(entity);
        world->GetStore<Core::PriceComponent>().Remove(entity);
    }
}

// ---- bursting flare ----

void BurstingFlareAbility::AddAbilityComponents(std::int32_t entity, World* world, std::int32_t owner, int level) const
{
    const BurstingFlareLevel* record = GetLevel(level);
    auto& flare = world->GetStore<BurstingFlareAbilityComponent>().Add(entity);
    flare.AnimationId = _animationId;
    flare.AttackEventNames = _attackEventNames;
    flare.JumpPower = _jumpPower;
    // The clip is looked up through the owner, since the ability entity is new and has no animator
    // of its own.
    flare.Clip = AnimatorClips::Find(world, owner, _animationName);
    flare.LevelData = record;
    if (record != nullptr) {
        // Starts with the damage of the first attack, index 0.
        world->GetStore<Combat::DamageDealerComponent>().Add(entity).Damage =
            static_cast<float>(record->GetDamageForAttack(0));
    }
    // The buff belongs to the ability and not to a level, so it is set even at level 0 and updates
    // leave it alone.
    world->GetStore<Combat::BuffCasterComponent>().Add(entity).BuffTypes = {_targetBuff};
    CopyTargetSearch(world, owner, entity);
}

void BurstingFlareAbility::UpdateAbilityComponents(std::int32_t entity, World* world, int level) const
{
    const BurstingFlareLevel* record = GetLevel(level);
    world->GetStore<BurstingFlareAbilityComponent>().Get(entity).LevelData = record;
    if (record != nullptr) {
        // Adds the damage component when the ability was created without a level record.
        GetOrAdd<Combat::DamageDealerComponent>(world, entity).Damage = static_cast<float>(record->GetDamageForAttack(0));
    }
}

void BurstingFlareAbility::SetupAimingView(Orv::Hero::AimingView& view, int level) const
{
    // Without a record the marker keeps the length it had.
    if (const auto* record = GetLevel(level)) {
        view.SetLength(record->Distance);
    }
}

// ---- cruel tracker ----

void CruelTrackerAbility::AddAbilityComponents(std::int32_t entity, World* world, std::int32_t, int level) const
{
    world->GetStore<CruelTrackerAbilityComponent>().Add(entity);
    // The component has to be added first, because the update fetches it with Get.
    UpdateAbilityComponents(entity, world, level);
}

void CruelTrackerAbility::UpdateAbilityComponents(std::int32_t entity, World* world, int level) const
{
    const CruelTrackerLevel* record = GetLevel(level);
    world->GetStore<CruelTrackerAbilityComponent>().Get(entity).LevelData = record;
    if (record != nullptr) {
        // Replaces the whole buff list, so buffs of the previous level do not add up with the new
        // ones.
        GetOrAdd<Combat::BuffCasterComponent>(world, entity).BuffTypes = record->BuffsToTargets;
    }
}

// The marker gets length 0 whatever the level.
void CruelTrackerAbility::SetupAimingView(Orv::Hero::AimingView& view, int) const { view.SetLength(0.0f); }

// ---- dexterous shot ----

void DexterousShotAbility::AddAbilityComponents(std::int32_t entity, World* world, std::int32_t owner, int level) const
{
    auto& shot = world->GetStore<DexterousShotAbilityComponent>().Add(entity);
    shot.AnimationId = _animationId;
    // An owner without an animator leaves the clip null and both times at 0.
    if (AnimatorClips::HasAnimator(world, owner)) {
        shot.Clip = AnimatorClips::Find(world, owner, _animationName);
        if (shot.Clip == nullptr) {
            // With an animator but no such clip, the move takes a fixed span from 0 to 1.
            shot.LandingTime = 1.0f;
            shot.MoveStartTime = 0.0f;
        } else {
            // Landing falls back to the clip's end and the start to 0. In a clip of length 1.2
            // with a landing event at 0.9 and no start event, the move runs from 0 to 0.9.
            shot.LandingTime = FirstEventTime(*shot.Clip, _landingEventParam, false, shot.Clip->Length);
            shot.MoveStartTime = FirstEventTime(*shot.Clip, _startMovingEventParam, false, 0.0f);
        }
    }
    shot.AttacksAmount = static_cast<float>(_shotsAmount);
    shot.CollisionMask = _collisionMask;
    shot.IgnoreLayers = _ignoreLayers;
    const DexterousShotLevel* record = GetLevel(level);
    shot.LevelData = record;
    // At level 0 neither component is added; the first update with a record adds both.
    if (record != nullptr) {
        world->GetStore<Combat::BuffCasterComponent>().Add(entity).BuffTypes = record->BuffsToTargets;
        world->GetStore<Combat::DamageDealerComponent>().Add(entity).Damage = record->Damage;
    }
    CopyTargetSearch(world, owner, entity);
}

void DexterousShotAbility::UpdateAbilityComponents(std::int32_t entity, World* world, int level) const
{
    const DexterousShotLevel* record = GetLevel(level);
    // Clip, times, mask and ignored layers stay as creation set them; only the level's data
    // changes.
    world->GetStore<DexterousShotAbilityComponent>().Get(entity).LevelData = record;
    if (record != nullptr) {
        GetOrAdd<Combat::BuffCasterComponent>(world, entity).BuffTypes = record->BuffsToTargets;
        GetOrAdd<Combat::DamageDealerComponent>(world, entity).Damage = record->Damage;
    }
}

void DexterousShotAbility::SetupAimingView(Orv::Hero::AimingView& view, int level) const
{
    if (const auto* record = GetLevel(level)) {
        view.SetLength(record->Distance);
    }
}

// ---- empty ----

void EmptyAbility::AddAbilityComponents(std::int32_t entity, World* world, std::int32_t, int level) const
{
    world->GetStore<EmptyAbilityComponent>().Add(entity);
    UpdateAbilityComponents(entity, world, level);
}

void EmptyAbility::UpdateAbilityComponents(std::int32_t entity, World* world, int level) const
{
    // Without a record the component keeps its defaults, distance 0 and effect None. The effect
    // comes from the ability itself and the distance from the level.
    if (const auto* record = GetLevel(level)) {
        auto& empty = world->GetStore<EmptyAbilityComponent>().Get(entity);
        empty.MaxDistance = record->Distance();
        empty.Effect = _effect;
    }
}

void EmptyAbility::SetupAimingView(Orv::Hero::AimingView& view, int level) const
{
    if (const auto* record = GetLevel(level)) {
        view.SetLength(record->Distance());
    }
}

// ---- spiral tracker ----

void SpiralTrackerAbility::AddAbilityComponents(std::int32_t entity, World* world, std::int32_t owner, int level) const
{
    auto& tracker = world->GetStore<SpiralTrackerAbilityComponent>().Add(entity);
    tracker.AnimationId = _animationId;
    tracker.Template = _trackerTemplate;
    tracker.MoveSpeed = _moveSpeed;
    tracker.CollisionMask = _collisionMask;
    // The configured times go in first, so they remain valid when the owner has no animator or the
    // clip is not found.
    tracker.SpawnTime = _spawnTime;
    tracker.AnimationDuration = _animationEndTime;
    if (AnimatorClips::HasAnimator(world, owner)) {
        // The content check makes sure the clip exists; without it the configured times stand.
        if (auto clip = AnimatorClips::Find(world, owner, _animationName)) {
            tracker.AnimationDuration = clip->Length;
            // This event is matched by function name, unlike those of the dexterous shot. If a
            // clip of length 1.5 lacks it, the duration becomes 1.5 but the spawn time stays as
            // configured.
            tracker.SpawnTime = FirstEventTime(*clip, _animationEventParam, true, _spawnTime);
        }
    }
    tracker.LevelData = GetLevel(level);
}

void SpiralTrackerAbility::UpdateAbilityComponents(std::int32_t entity, World* world, int level) const
{
    // Only the record pointer changes with the level; speed, template, mask and times are fixed at
    // creation.
    world->GetStore<SpiralTrackerAbilityComponent>().Get(entity).LevelData = GetLevel(level);
}

void SpiralTrackerAbility::SetupAimingView(Orv::Hero::AimingView& view, int level) const
{
    if (const auto* record = GetLevel(level)) {
        view.SetLength(record->Distance);
    }
}

} // namespace Orv::Hero
