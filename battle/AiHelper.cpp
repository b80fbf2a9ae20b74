/*
 * Keeps an enemy's stopped state in line with the reasons for it, and raises mass stop and kill
 * orders. The reasons are separate components, and UpdateAiActivity derives one flag and the
 * agent's switch from them, so a caller has to change the reason first and then call it.
 */
#include "battle/AiHelper.h"

#include "battle/AiDisabledFlag.h"
#include "battle/AiStoppedByPause.h"
#include "battle/EnemyComponent.h"
#include "battle/ForceStoppedFlag.h"
#include "battle/NavigationComponent.h"
#include "battle/OutpostEnemyComponent.h"
#include "combat/DeadRequest.h"
#include "combat/StanDebuffComponent.h"
#include "core/world/LevelDataComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "engine/ecs/World.h"


namespace Orv::Battle {

using namespace Engine::Ecs;

namespace {

bool IsStunned(World* world, std::int32_t entity) { return world->GetStore<Orv::Combat::StanDebuffComponent>().Has(entity); }

// Only files requests, each on a new entity; the enemies are not marked dead here. Those already
// carrying DeadComponent are passed over.
void Kill(World* world, bool spareDefenders)
{
    auto& requests = world->GetStore<Orv::Combat::DeadRequest>();
    for (const auto enemy : world->GetFilter<Include<EnemyComponent>, Exclude<Orv::Ecs::DeadComponent>>()) {
        if (spareDefenders && world->GetStore<OutpostEnemyComponent>().Has(enemy)) {
            continue;
        }
        requests.Add(world->NewEntity()).Target = world->Pack(enemy);
    }
}

} // namespace

void AiHelper::UpdateAiActivity(World* world, std::int32_t entity)
{
    // The reasons are joined by "or", so ending one does not wake an enemy held by another: a
    // stunned enemy stays stopped when the pause ends.
    const bool stopped = world->GetStore<ForceStoppedFlag>().Has(entity) ||
                         world->GetStore<Orv::Ecs::DeadComponent>().Has(entity) || IsStunned(world, entity) ||
                         world->GetStore<AiStoppedByPause>().Has(entity);
    auto& disabled = world->GetStore<AiDisabledFlag>();
    if (stopped && !disabled.Has(entity)) {
        disabled.Add(entity);
    } else if (!stopped && disabled.Has(entity)) {
        disabled.Remove(entity);
    }
    auto& navigation = world->GetStore<NavigationComponent>();
    if (navigation.Has(entity)) {
        if (auto* agent = navigation.Get(entity).Agent.Get(); agent != nullptr) {
            // Written on each call, even if the flag did not change, so the agent's switch cannot
            // drift from it.
            agent->IsStopped = stopped;
        }
    }
}

void AiHelper::StopAllAi(World* world, bool value)
{
    auto& flags = world->GetStore<ForceStoppedFlag>();
    const auto apply = [&](std::int32_t entity) {
        if (value && !flags.Has(entity)) {
            flags.Add(entity);
        } else if (!value) {
            flags.Remove(entity);
        }
    };
    for (const auto enemy : world->GetFilter<Include<EnemyComponent>>()) {
        apply(enemy);
        // Has to follow apply, because it reads the ForceStoppedFlag just changed.
        UpdateAiActivity(world, enemy);
    }
    // The level entity gets the flag alone; the activity update is for enemies.
    for (const auto level : world->GetFilter<Include<Orv::Core::LevelDataComponent>>()) {
        apply(level);
    }
}

void AiHelper::KillAllEnemies(World* world) { Kill(world, false); }

void AiHelper::KillAllBasicEnemies(World* world) { Kill(world, true); }

} // namespace Orv::Battle
