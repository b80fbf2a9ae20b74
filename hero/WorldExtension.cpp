/*
 * Applies a character level to the heroes in the world. A level-up first looks up the current
 * character and its experience counter, then, hero by hero, moves the level and its experience
 * bounds, refreshes the level bar, hands the level's record to the stat update and at last saves
 * the counter's new amount in the battle profile. The stat update writes health, speed, reach and
 * ability values; stats that a running buff may hold go through one helper that shifts the buff's
 * saved value along with them.
 */
#include "hero/WorldExtension.h"

#include "combat/BuffKinds.h"
#include "combat/CriticalStrikeDealer.h"
#include "combat/DamageDealerComponent.h"
#include "combat/DamageMultiplierComponent.h"
#include "combat/DistanceComponent.h"
#include "combat/HealthChangedRequest.h"
#include "combat/HealthComponent.h"
#include "combat/HealthViewLinkComponent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/profiles/MetaExtensions.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/profiles/ResourceComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "hero/AbilityComponent.h"
#include "hero/BasicAbilityComponent.h"
#include "hero/ExperienceComponent.h"
#include "hero/LevelComponent.h"
#include "hero/LevelViewComponent.h"
#include "hero/OnLevelUpEvent.h"
#include "hero/PlayerAbilityFlag.h"
#include "hero/PlayerComponent.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace Orv::Hero {

using namespace Orv::Combat;
using namespace Orv::Core;
using namespace Orv::Ecs;
using Engine::Ecs::Exclude;
using Engine::Ecs::Include;
using Engine::Ecs::World;

namespace {

// What a level-up reads besides the hero. Character does not own the configuration and is valid
// only while the configuration keeps it; Experience is the counter's entity, with -1 standing for
// none.
struct LevelUpSources {
    const CharacterConfig* Character = nullptr;
    std::int32_t Experience = -1;
};

// Checks each service before it is dereferenced and throws at the first one missing, so the caller
// gets either both sources filled in or an exception before a hero has been changed.
LevelUpSources FindLevelUpSources(World* world, const SharedData& sharedData)
{
    const auto fail = [](const std::string& why) {
        throw std::invalid_argument("[Character level up]: " + why);
    };
    if (sharedData.GlobalConfigStorage == nullptr || sharedData.GlobalConfigStorage->CharacterHolderConfig == nullptr) {
        fail("no character configuration");
    }
    if (sharedData.MetaProfileManager == nullptr || sharedData.MetaProfileManager->Data() == nullptr ||
        sharedData.PlayerProfileManager == nullptr) {
        fail("the profiles are not loaded");
    }
    const auto& holder = *sharedData.GlobalConfigStorage->CharacterHolderConfig;
    const std::string characterId = sharedData.MetaProfileManager->Data()->CurrentCharacterId.value_or("");
    const auto character = holder.GetData(characterId);
    if (character == nullptr) {
        fail("no character '" + characterId + "'");
    }
    // The level-up dereferences what GetLevel returns without a check, so a character that has no
    // level at all has to be stopped here.
    if (character->Levels().empty()) {
        fail("character '" + character->Id + "' has no levels");
    }
    const std::int32_t experience = MetaExtensions::GetResourceEntity(world, holder.ResourceForLevels());
    if (experience == -1) {
        fail("no counter of the resource '" + holder.ResourceForLevels() + "'");
    }
    return {character.get(), experience};
}

// Sets a buffable stat to its level's value. A value buff running on the stat saved the value it changed
// and writes that back when it ends, which would undo the level-up; so the saved values and the stat are
// shifted by the level's change instead, keeping the buff's own part. The value before the buffs is the
// saved value of the first running buff found (with buffs of several kinds on one stat, the kinds' order).
void SetLevelValue(World* world, std::int32_t entity, std::string_view field, float& value, float levelValue)
{
    Orv::Ecs::IBuffComponent* first = nullptr;
    for (const BuffKind& kind : BuffKinds::All()) {
        if (auto* held = kind.Find(*world, entity); held != nullptr && held->FieldName == field) {
            first = held;
            break;
        }
    }
    if (first == nullptr) {
        value = levelValue;
        return;
    }
    // With a saved value of 100 and a buff that made the stat 120, a level value of 110 gives a
    // change of 10: the saved value becomes 110 and the stat 130, so the buff's own 20 stays.
    const float change = levelValue - first->SaveValue;
    // Shifts every matching buff, not just the first: a second one that saved 120 on top of the
    // first one's 100 goes to 130, and so restores a value that already includes the level-up.
    for (const BuffKind& kind : BuffKinds::All()) {
        if (auto* held = kind.Find(*world, entity); held != nullptr && held->FieldName == field) {
            held->SaveValue += change;
        }
    }
    value += change;
}

} // namespace

void WorldExtension::CharacterLevelUp(World* world, const SharedData& sharedData, bool resetExp)
{
    EcsExtensions::RequireWorld(world);
    auto& heroes = world->GetFilter<Include<PlayerComponent, LevelComponent, ExperienceComponent,
                                            HealthViewLinkComponent, TransformComponent>>(512);
    if (heroes.GetEntitiesCount() == 0) {
        return;
    }
    const auto sources = FindLevelUpSources(world, sharedData);
    const CharacterConfig& character = *sources.Character;
    for (const std::int32_t hero : heroes) {
        auto& experience = EcsExtensions::GetComponent<ResourceComponent>(sources.Experience, world);
        auto& level = EcsExtensions::GetComponent<LevelComponent>(hero, world);
        int target = level.Value + 1;
        if (resetExp) {
            experience.Value = 0;
            target = 1;
        }
        const CharacterLevel& record = *character.GetLevel(target);
        auto& bounds = EcsExtensions::GetComponent<ExperienceComponent>(hero, world);
        // Taken from the record and not from target: on the last level the record is the capped
        // one, and the stored level must not count past it.
        level.Value = record.Level();
        bounds.MinExp = record.ExpForLevel();
        bounds.NextLevelExp = character.GetLevel(record.Level() + 1)->ExpForLevel();
        // Puts the counter one above the level's threshold whatever it held before: with a
        // threshold of 100, both 40 and 130 become 101. A reset keeps the 0 set above.
        if (!resetExp) {
            experience.Value = record.ExpForLevel() + 1;
        }
        // Copied before the calls below create entities and send events, so the id sent and the
        // amount saved are the ones set here.
        const int newValue = experience.Value;
        const std::string resourceId = experience.Id;
        // The bar is optional: without a view on the counter, or an object behind that view, the
        // level-up goes on.
        if (const auto* view = world->GetStore<LevelViewComponent>().TryGet(sources.Experience)) {
            if (auto* bar = view->View.Get()) {
                bar->SetupLevel(level.Value, bounds.MinExp, bounds.NextLevelExp);
            }
        }
        UpdateCharacterParams(world, hero, record, character.CritForLevelContant);
        if (auto* transform = EcsExtensions::GetComponent<TransformComponent>(hero, world).Transform.Get()) {
            PlayParticleEffect(world, EffectType::PlayerLevelUp, *transform);
        }
        MetaExtensions::SendResourceChangeEvent(world, resourceId, 0, "character_level_up");
        sharedData.PlayerProfileManager->SetResourceValue(resourceId, newValue);
        sharedData.PlayerProfileManager->Save();
    }
}

void WorldExtension::UpdateCharacterParams(World* world, std::int32_t player, const CharacterLevel& level,
                                           float critForLevelContant)
{
    auto& health = EcsExtensions::GetComponent<HealthComponent>(player, world);
    const auto maxHealth = static_cast<float>(level.Health());
    // Must run before MaxValue is overwritten, as it needs the old maximum: 70 of 100 with a new
    // maximum of 120 becomes 90 of 120, still 30 short.
    health.Value = health.Value - health.MaxValue + maxHealth;
    health.MaxValue = maxHealth;
    EcsExtensions::CreateEntityWith<HealthChangedRequest>(world).Target = world->Pack(player);
    // The field name has to equal the one the buff recorded; with another spelling the helper
    // finds no buff and overwrites the stat.
    SetLevelValue(world, player, "Speed", EcsExtensions::GetComponent<SpeedComponent>(player, world).Speed, level.Speed());
    // The hero searches its targets as far as its basic attack reaches (set so at spawn).
    if (auto* search = world->GetStore<DistanceComponent>().TryGet(player)) {
        search->Distance = level.ShotMaxDistance();
    }
    EcsExtensions::SendEvent<OnLevelUpEvent>(world, player);

    // Grows with the level and is added to both critical stats: at level 5 a constant of 0.01 adds
    // 0.05 to the chance and to the damage.
    const float critBonus = static_cast<float>(level.Level()) * critForLevelContant;
    auto& basic = world->GetFilter<
        Include<BasicAbilityComponent, AbilityComponent, PlayerAbilityFlag, DamageDealerComponent>>(512);
    auto& crits = world->GetStore<CriticalStrikeDealer>();
    for (const std::int32_t ability : basic) {
        SetLevelValue(world, ability, "Damage", EcsExtensions::GetComponent<DamageDealerComponent>(ability, world).Damage,
                      static_cast<float>(level.Damage()));
        EcsExtensions::GetComponent<BasicAbilityComponent>(ability, world).MaxDistance = level.ShotMaxDistance();
        if (auto* crit = crits.TryGet(ability)) {
            SetLevelValue(world, ability, "CritChance", crit->CritChance, level.CritChance() + critBonus);
            SetLevelValue(world, ability, "CritDamage", crit->CritDamage, level.CritDamage() + critBonus);
        }
    }
    // Basic attacks are excluded because they take the level's flat damage above; the other
    // abilities scale their own damage by the level's multiplier.
    auto& others = world->GetFilter<Include<AbilityComponent, PlayerAbilityFlag, DamageMultiplierComponent>,
                                    Exclude<BasicAbilityComponent>>(512);
    for (const std::int32_t ability : others) {
        EcsExtensions::GetComponent<DamageMultiplierComponent>(ability, world).Multiplier =
            level.AbilitiesDamageMultiplier();
    }
}

} // namespace Orv::Hero
