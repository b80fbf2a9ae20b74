/*
 * Turns buff start and end events into calls that show or hide objects on the victim's view. Run
 * handles starts, then ends, and passes both to Switch, which goes from target to provider and
 * from buff id to the type name that picks the objects. Nothing is counted or remembered between
 * runs.
 */
#include "combat/AdditionalVfxSystem.h"

#include "combat/AdditionalBuffVfxProvider.h"
#include "combat/AdditionalBuffsVfxComponent.h"
#include "combat/BuffEndedEvent.h"
#include "combat/BuffStartedEvent.h"
#include "core/config/BuffsConfig.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/services/SharedData.h"

#include <stdexcept>

namespace Orv::Combat {

using namespace Engine::Ecs;

void AdditionalVfxSystem::Init(SystemGroup& systems)
{
    _world = systems.GetWorld();
    const auto* shared = systems.GetShared<Orv::Core::SharedData>();
    // Failing here lets Switch use _buffsConfig without a null check of its own.
    if (shared == nullptr || shared->GlobalConfigStorage == nullptr || !shared->GlobalConfigStorage->BuffsConfig) {
        throw std::runtime_error("[AdditionalVfxSystem]: the buffs configuration is not in the shared data");
    }
    _buffsConfig = shared->GlobalConfigStorage->BuffsConfig.get();
    _activateFilter = &_world->GetFilter<Include<BuffStartedEvent>>(64);
    _deactivateFilter = &_world->GetFilter<Include<BuffEndedEvent>>(64);
}

void AdditionalVfxSystem::Run(SystemGroup&)
{
    auto& started = _world->GetStore<BuffStartedEvent>();
    for (const std::int32_t entity : *_activateFilter) {
        Switch(started.Get(entity).Target, started.Get(entity).BuffComponent, true);
    }
    // Ends come after starts, so when one kind both starts and ends on a target in the same run,
    // its objects finish switched off.
    auto& ended = _world->GetStore<BuffEndedEvent>();
    for (const std::int32_t entity : *_deactivateFilter) {
        Switch(ended.Get(entity).Target, ended.Get(entity).BuffComponent, false);
    }
}

void AdditionalVfxSystem::Switch(const PackedEntity& target, const std::string& buffId, bool active)
{
    std::int32_t entity = 0;
    if (!target.Unpack(_world, entity)) {
        return;
    }
    const auto* component = _world->GetStore<AdditionalBuffsVfxComponent>().TryGet(entity);
    auto* provider = component != nullptr ? component->Provider.Get() : nullptr;
    // Without a provider the buff stays null, so the test below also guards the provider call.
    const auto buff = provider != nullptr ? _buffsConfig->GetBuff(buffId) : nullptr;
    if (buff && buff->BuffType) {
        provider->SwitchVFx(buff->BuffType->TypeName, active);
    }
}

} // namespace Orv::Combat
