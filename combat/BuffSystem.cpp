/*
 * Keeps each victim's list of buff ids in step with the kind component those buffs share. Prepare
 * resolves an id once into a cached entry, and both the ending and the applying pass work from
 * that entry. Apply either refreshes the running buff of the same kind or starts a new one,
 * storing the saved field value and the handles of the timer, trigger and effect in the shared
 * component. EndBuffs reads that same component to undo the change, so it must do so before
 * removing it. Other systems learn of starts and ends through events and request entities.
 */
#include "combat/BuffSystem.h"

#include "combat/BasicAbilityLinkComponent.h"
#include "combat/BuffComponent.h"
#include "combat/BuffEndedEvent.h"
#include "combat/BuffKinds.h"
#include "combat/BuffStartedEvent.h"
#include "combat/BuffStopEvent.h"
#include "combat/BuffUiUpdateRequest.h"
#include "combat/BuffVfxComponent.h"
#include "combat/BuffVfxEndingComponent.h"
#include "combat/BuffViewDespawnEvent.h"
#include "combat/BuffableFields.h"
#include "combat/CastBuffEvent.h"
#include "combat/ControlLockComponent.h"
#include "combat/EffectsHelper.h"
#include "combat/HealthChangedRequest.h"
#include "combat/TriggerOverTimeComponent.h"
#include "core/config/BuffsConfig.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"
#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/core/Log.h"
#include "hero/AbilityComponent.h"

#include <exception>
#include <stdexcept>

namespace Orv::Combat {

using namespace Engine::Ecs;
using Engine::Core::Log;
using Orv::Core::BuffDataConfig;
using Orv::Ecs::EcsExtensions;
using Orv::Ecs::IBuffComponent;

namespace {

// With a saved value of 10 and a Value of 0.5, Add gives 10.5 and any other calculation type gives
// 5. The input must be the saved value, not the current one, or repeated changes would pile up.
float Changed(float saved, const BuffDataConfig& config)
{
    return config.BuffCalculationType == Orv::Core::BuffType::Add ? saved + config.Value : saved * config.Value;
}

bool IsAlive(const PackedEntity& entity, const World* world)
{
    return entity.IsAlive(world);
}

} // namespace

// Throws when the configuration is absent, so the other methods can use _config unchecked. The
// pointer does not own the configuration, which has to outlive this system. Victims with a
// DeadComponent fall outside the buff filter, so their buffs are not ended here.
void BuffSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    const auto* shared = systems.GetShared<Orv::Core::SharedData>();
    if (shared == nullptr || shared->GlobalConfigStorage == nullptr || !shared->GlobalConfigStorage->BuffsConfig) {
        throw std::runtime_error("[BuffSystem]: the buffs configuration is not in the shared data");
    }
    _config = shared->GlobalConfigStorage->BuffsConfig.get();
    _castFilter = &_world->GetFilter<Include<CastBuffEvent>>(64);
    _buffFilter = &_world->GetFilter<Include<BuffComponent>, Exclude<Orv::Ecs::DeadComponent>>(128);
    BuffKinds::MakeStores(*_world);
}

void BuffSystem::Run(SystemGroup&)
{
    // Ending first restores fields before new casts save them. If a buff that cut 10 to 5 has run
    // out, a cast in the same run saves 10; in the other order it would save 5 as the original.
    EndBuffs();
    ApplyCasts();
}

// Returns null for an id the configuration lacks, and an entry with Valid false for one that is
// configured but unusable. Apply relies on the difference to choose its message.
const BuffSystem::Prepared* BuffSystem::Prepare(std::string_view id)
{
    if (const auto found = _prepared.find(id); found != _prepared.end()) {
        return found->second.Config ? &found->second : nullptr;
    }
    // The entry is stored even when the id is unknown, so the configuration is asked once per id.
    // Map nodes do not move, so returned pointers survive later insertions.
    Prepared& prepared = _prepared[std::string(id)];
    prepared.Config = _config->GetBuff(id);
    if (!prepared.Config) {
        return nullptr;
    }
    const BuffDataConfig& config = *prepared.Config;
    try {
        if (!config.BuffType) {
            throw std::invalid_argument("it names no BuffType");
        }
        prepared.Kind = BuffKinds::Find(config.BuffType->TypeName);
        // Make throws for a type that is not a buff kind, so a null Kind from the look-up above
        // cannot reach a valid entry.
        prepared.Template = BuffKinds::Make(config.BuffType);
        prepared.Data = config.ComponentToAddData ? BuffKinds::Make(config.ComponentToAddData) : prepared.Template;
        // Both values go through the same BuffKind functions, which cast without checking, so
        // their types must agree.
        if (config.ComponentToAddData && config.ComponentToAddData->TypeName != config.BuffType->TypeName) {
            throw std::invalid_argument("ComponentToAddData is a " + config.ComponentToAddData->TypeName +
                                        ", not a " + config.BuffType->TypeName);
        }
        if (config.ChangeValueBuffType) {
            const std::string affected = config.AffectedType ? config.AffectedType->TypeName : std::string();
            prepared.Field = BuffableFields::Find(affected, config.ParamToChange);
            if (prepared.Field == nullptr) {
                throw std::invalid_argument("'" + config.ParamToChange + "' is not a float field of '" + affected + "'");
            }
        }
        // Set last, so that any exception above leaves the entry invalid.
        prepared.Valid = true;
    } catch (const std::exception& e) {
        Log::Error("[BuffSystem]: buff '{}' cannot be applied: {}", config.Id, e.what());
    }
    return &prepared;
}

// The entity that holds the kind component: the victim's linked ability when the buff asks for it
// and the link is alive, otherwise the victim. It is worked out anew on each call, so a buff whose
// ability has died is looked up on the victim instead.
std::int32_t BuffSystem::BuffTarget(std::int32_t victim, const BuffDataConfig& config) const
{
    if (config.UseAbilityEntity) {
        if (const auto* link = _world->GetStore<BasicAbilityLinkComponent>().TryGet(victim)) {
            std::int32_t ability = 0;
            if (link->AbilityEntity.Unpack(_world, ability)) {
                return ability;
            }
        }
    }
    return victim;
}

void BuffSystem::EndBuffs()
{
    auto& buffs = _world->GetStore<BuffComponent>();
    auto& stops = _world->GetStore<BuffStopEvent>();
    for (const std::int32_t victim : *_buffFilter) {
        // Walks the list in place: an ending buff is always the one at `i`, so the walk sees every id
        // that was listed when it began, in order, as a walk over a copy would.
        std::size_t i = 0;
        // The index advances only past a buff that stays. With [a, b, c] and b ending at index 1,
        // c moves to index 1 and is examined next.
        while (i < buffs.Get(victim).BuffsAdded.size()) {
            const Prepared* prepared = Prepare(buffs.Get(victim).BuffsAdded[i]);
            if (prepared == nullptr || !prepared->Valid) {
                ++i;
                continue;
            }
            const BuffDataConfig& config = *prepared->Config;
            const std::int32_t target = BuffTarget(victim, config);
            IBuffComponent* held = prepared->Kind->Find(*_world, target);
            // An attacker-ended buff waits for a stop event on the entity that holds its component
            // and ignores timers. A timed buff ends when its timer entity is gone, or when the
            // shared component is, since nothing is left to time it.
            const bool ends = config.BuffEnding == Orv::Core::BuffEnding::ByAttacker
                                  ? stops.Has(target)
                                  : held == nullptr || !IsAlive(held->CooldownTimer, _world);
            if (!ends) {
                ++i;
                continue;
            }
            PackedEntity vfx;
            if (held != nullptr) {
                // A buff of this kind that shared the component and ended first took it away; this one
                // then has no saved value of its own to write back.
                if (prepared->Field != nullptr && _world->GetStore(prepared->Field->Type).Has(target)) {
                    prepared->Field->Ref(*_world, target) = held->SaveValue;
                }
                // The effect handle is copied out because removing the component invalidates
                // `held`.
                vfx = held->VfxEntity;
                prepared->Kind->Remove(*_world, target);
            }
            auto& list = buffs.Get(victim).BuffsAdded;
            // The id is moved out before the erase because the event and the request below still
            // need it.
            const std::string id = std::move(list[i]);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            if (config.HasVfx && IsAlive(vfx, _world)) {
                EcsExtensions::SendEvent<BuffViewDespawnEvent>(_world, BuffViewDespawnEvent{}, vfx);
            }
            if (config.HasControlLock) {
                // The lock sits on the victim even when the buff's component is on its ability.
                _world->GetStore<ControlLockComponent>().Remove(victim);
            }
            EcsExtensions::SendEvent<BuffEndedEvent>(_world, BuffEndedEvent{id, _world->Pack(victim)});
            MakeRequests(victim, id, false);
        }
        if (buffs.Get(victim).BuffsAdded.empty()) {
            buffs.Remove(victim);
        }
    }
}

void BuffSystem::ApplyCasts()
{
    auto& casts = _world->GetStore<CastBuffEvent>();
    for (const std::int32_t entity : *_castFilter) {
        const CastBuffEvent& cast = casts.Get(entity);
        std::int32_t victim = 0;
        // A cast is dropped whole when its attacker is gone, or its victim is gone or marked dead.
        if (!IsAlive(cast.Attacker, _world) || !cast.Victim.Unpack(_world, victim) ||
            _world->GetStore<Orv::Ecs::DeadComponent>().Has(victim)) {
            continue;
        }
        for (const std::string& id : cast.BuffTypes) {
            Apply(victim, id, cast.Attacker, cast.Owner);
        }
        // A cast whose every buff was skipped leaves no empty list behind.
        auto& buffs = _world->GetStore<BuffComponent>();
        if (buffs.Has(victim) && buffs.Get(victim).BuffsAdded.empty()) {
            buffs.Remove(victim);
        }
    }
}

// Starts or refreshes one buff. The checks that can refuse it come before its id is listed, so a
// listed id belongs to a buff that did start.
void BuffSystem::Apply(std::int32_t victim, std::string_view id, const PackedEntity& attacker, Orv::Ecs::Owner owner)
{
    const Prepared* prepared = Prepare(id);
    if (prepared == nullptr) {
        Log::Error("NO BUFF:{}", id);
        return;
    }
    if (!prepared->Valid) {
        return;
    }
    const BuffDataConfig& config = *prepared->Config;
    const BuffKind& kind = *prepared->Kind;
    const std::int32_t target = BuffTarget(victim, config);
    auto& buffs = _world->GetStore<BuffComponent>();
    if (!buffs.Has(victim)) {
        buffs.Add(victim);
    }
    // An attacker-ended buff that is already listed is left as it is, while a timed one may be
    // cast again to renew its time.
    const bool byTime = config.BuffEnding == Orv::Core::BuffEnding::ByTime;
    bool sameKind = false;
    bool better = false;
    for (const std::string& listed : buffs.Get(victim).BuffsAdded) {
        if (!byTime && listed == id) {
            return;
        }
        bool listedBetter = false;
        if (_config->GetBuff(listed) && _config->CompareBuffs(listed, id, listedBetter)) {
            sameKind = true;
            // One comparison that sets the flag is enough for this cast to replace the running
            // data; later ones cannot clear it.
            better = better || listedBetter;
        }
    }
    // A value buff needs its field's component on the target; without it there is nothing to
    // change or restore.
    if (prepared->Field != nullptr && !_world->GetStore(prepared->Field->Type).Has(target)) {
        return;
    }
    if (!kind.Has(*_world, target)) {
        // A value buff starts from the plain template, as its effect is the field change; a data
        // buff carries the configured data.
        kind.Attach(*_world, target, config.ChangeValueBuffType ? *prepared->Template : *prepared->Data);
    }
    if (sameKind) {
        IBuffComponent& held = *kind.Find(*_world, target);
        std::int32_t trigger = 0;
        if (held.TriggerTimer.Unpack(_world, trigger)) {
            // Without its delay the trigger is back in the state in which it was created. Its
            // Target and Owner stay as first set, even when a better buff takes over the rest.
            _world->GetStore<Orv::Ecs::DelayComponent>().Remove(trigger);
            if (better) {
                auto& data = _world->GetStore<TriggerOverTimeComponent>().Get(trigger);
                data.FrameDuration = config.TriggerFrameDuration;
                data.BuffComponent = prepared->Data;
                data.Kind = &kind;
                data.Source = attacker;
            }
        }
        std::int32_t timer = 0;
        if (held.CooldownTimer.Unpack(_world, timer)) {
            // The time is reset, not added: a Duration of 3 with 1 left gives 3, not 4. This
            // happens even when the cast is not better. The id is not listed again, and no start
            // event or request is sent.
            _world->GetStore<Orv::Ecs::DelayComponent>().Get(timer).TimeLeft = config.Duration;
            if (better) {
                if (prepared->Field != nullptr) {
                    // Recomputed from the saved value: a better buff replaces the change, never compounds it.
                    prepared->Field->Ref(*_world, target) = Changed(held.SaveValue, config);
                } else {
                    kind.ReplaceData(*_world, target, *prepared->Data);
                }
            }
            return;
        }
        // The running buff of this kind ends by attacker: this one starts on the shared component.
    }
    // This reference is used up to the end of the method, so no step below may add to or remove
    // from this kind's store.
    IBuffComponent& held = *kind.Find(*_world, target);
    if (prepared->Field != nullptr) {
        float& field = prepared->Field->Ref(*_world, target);
        held.FieldName = config.ParamToChange;
        // The current value must be saved before it is overwritten, as EndBuffs writes it back.
        held.SaveValue = field;
        field = Changed(held.SaveValue, config);
    }
    if (config.HasControlLock) {
        // One marker, not counted: the first locking buff to end lifts it.
        (void)EcsExtensions::TryAddComponent<ControlLockComponent>(victim, _world);
    }
    if (config.HasVfx) {
        StartVfx(target, config, held);
    }
    buffs.Get(victim).BuffsAdded.emplace_back(id);
    if (byTime) {
        held.CooldownTimer = Orv::Ecs::WorldExtension::CreateDelayEntity(_world, config.Duration);
    }
    if (!config.ChangeValueBuffType && config.TriggerOverTime) {
        // Ticks are aimed at the victim, not at the entity holding the component, which may be its
        // ability. The handle kept in the component lets a later cast of the same kind find this
        // trigger.
        const std::int32_t trigger = _world->NewEntity();
        auto& data = _world->GetStore<TriggerOverTimeComponent>().Add(trigger);
        data.Source = attacker;
        data.Target = _world->Pack(victim);
        data.FrameDuration = config.TriggerFrameDuration;
        data.BuffComponent = prepared->Data;
        data.Kind = &kind;
        data.Owner = owner;
        held.TriggerTimer = _world->Pack(trigger);
    }
    buffs.Get(victim).Attacker = attacker;
    EcsExtensions::SendEvent<BuffStartedEvent>(_world, BuffStartedEvent{std::string(id), _world->Pack(victim)});
    MakeRequests(victim, id, true);
}

// Creates the effect entity and records it in the buff, which is how EndBuffs knows what to
// despawn. For a buff on an ability the effect is anchored to the ability's owner if that is
// alive, else to the ability itself.
void BuffSystem::StartVfx(std::int32_t target, const BuffDataConfig& config, IBuffComponent& buff)
{
    std::int32_t anchor = target;
    if (const auto* ability = _world->GetStore<Orv::Hero::AbilityComponent>().TryGet(target)) {
        std::int32_t owner = 0;
        if (ability->Owner.Unpack(_world, owner)) {
            anchor = owner;
        }
    }
    const std::int32_t vfx = _world->NewEntity();
    auto& component = _world->GetStore<BuffVfxComponent>().Add(vfx);
    component.Target = _world->Pack(anchor);
    component.Template = config.VfxTemplate;
    // The effect follows the anchor's effect point of the configured kind (its view when it has none).
    auto* point = EffectsHelper::GetEffectPosition(_world, anchor, config.VfxPositionType);
    _world->GetStore<Orv::Ecs::TransformComponent>().Add(vfx).Transform.Reset(point);
    if (config.HasDelayedEnding) {
        auto& ending = _world->GetStore<BuffVfxEndingComponent>().Add(vfx);
        ending.EnableDelay = config.EnableDelay;
        ending.DisableDelay = config.DisableAfterDelay;
    }
    buff.VfxEntity = _world->Pack(vfx);
}

// Both a start and an end update the icon, but only a start also asks for a health change.
void BuffSystem::MakeRequests(std::int32_t victim, std::string_view id, bool started)
{
    const PackedEntity packed = _world->Pack(victim);
    auto& ui = EcsExtensions::CreateEntityWith<BuffUiUpdateRequest>(_world);
    ui.BuffComponent = std::string(id);
    ui.Target = packed;
    ui.WasStarted = started;
    if (started) {
        EcsExtensions::CreateEntityWith<HealthChangedRequest>(_world).Target = packed;
    }
}

} // namespace Orv::Combat
