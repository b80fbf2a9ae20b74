#include "core/world/WorldExtension.h"

#include "core/config/GlobalConfigStorage.h"
#include "core/profiles/MetaExtensions.h"
#include "core/profiles/MetaProfileManager.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/services/PlayAudioRequest.h"
#include "core/services/PlayMusicRequest.h"
#include "core/services/PlayUiSoundRequest.h"
#include "core/services/StopMusicRequest.h"
#include "core/world/EffectRequest.h"
#include "ecs/EcsExtensions.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/AbilityComponent.h"
#include "ecs/shared/BasicAbilityComponent.h"
#include "ecs/shared/CriticalStrikeDealer.h"
#include "ecs/shared/DamageDealerComponent.h"
#include "ecs/shared/DamageMultiplierComponent.h"
#include "ecs/shared/ExperienceComponent.h"
#include "ecs/shared/HealthChangedRequest.h"
#include "ecs/shared/HealthComponent.h"
#include "ecs/shared/HealthViewLinkComponent.h"
#include "ecs/shared/LevelComponent.h"
#include "ecs/shared/LevelDataComponent.h"
#include "ecs/shared/LevelViewComponent.h"
#include "ecs/shared/OnLevelUpEvent.h"
#include "ecs/shared/PlayerAbilityFlag.h"
#include "ecs/shared/PlayerComponent.h"
#include "ecs/shared/ResourceComponent.h"
#include "ecs/shared/SpeedComponent.h"

#include <fmt/format.h>

namespace Orv::Core {

using namespace Orv::Ecs;
using Engine::Ecs::Exclude;
using Engine::Ecs::Include;
using Engine::Ecs::World;

void WorldExtension::PlayUiSound(World* world, SoundType type)
{
    EcsExtensions::CreateEntityWith<PlayUiSoundRequest>(world).Type = type;
}

void WorldExtension::PlayAudio(World* world, std::string_view clipKey, const glm::vec3& position)
{
    if (clipKey.empty()) {
        return;
    }
    auto& request = EcsExtensions::CreateEntityWith<PlayAudioRequest>(world);
    request.ClipKey = clipKey;
    request.Position = position;
}

void WorldExtension::PlayMusic(World* world, std::string_view musicClipKey)
{
    if (musicClipKey.empty()) {
        return;
    }
    EcsExtensions::CreateEntityWith<PlayMusicRequest>(world).Key = musicClipKey;
}

void WorldExtension::StopMusic(World* world)
{
    EcsExtensions::CreateEntityWith<StopMusicRequest>(world);
}

void WorldExtension::PlayParticleEffect(World* world, EffectType type, const glm::vec3& position,
                                        const glm::quat& rotation, Engine::Scene::Transform* parent)
{
    auto& request = EcsExtensions::CreateEntityWith<EffectRequest>(world);
    request.Type = type;
    request.Position = position;
    request.Rotation = rotation;
    request.Parent.Reset(parent);
}

void WorldExtension::PlayParticleEffect(World* world, EffectType type, Engine::Scene::Transform& parent)
{
    PlayParticleEffect(world, type, parent.Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &parent);
}

void WorldExtension::PlayParticleEffect(World* world, std::string_view effectAddress, Engine::Scene::Transform& parent)
{
    PlayParticleEffect(world, effectAddress, parent.Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &parent);
}

void WorldExtension::PlayParticleEffect(World* world, std::string_view effectAddress, const glm::vec3& position,
                                        const glm::quat& rotation, Engine::Scene::Transform* parent)
{
    auto& request = EcsExtensions::CreateEntityWith<EffectRequest>(world);
    request.EffectPath = effectAddress;
    request.Position = position;
    request.Rotation = rotation;
    request.Parent.Reset(parent);
}

const WaveConfig& WorldExtension::GetCurrentWaveConfig(World* world, const LevelConfig& levelConfig,
                                                       Engine::Ecs::Filter& levelFilter)
{
    const auto& level = EcsExtensions::GetComponent<LevelDataComponent>(levelFilter.First(), world);
    const int index = level.WavePassed;
    if (index < 0 || static_cast<std::size_t>(index) >= levelConfig.Waves.size() ||
        levelConfig.Waves[static_cast<std::size_t>(index)] == nullptr) {
        throw WaveIndexError(fmt::format("[Current wave]: Wave with index {0} is outside the {1} waves of level '{2}'!",
                                         index, levelConfig.Waves.size(), level.LevelId));
    }
    return *levelConfig.Waves[static_cast<std::size_t>(index)];
}

int WorldExtension::GetCurrentWaveNumber(World* world, Engine::Ecs::Filter& levelFilter)
{
    return EcsExtensions::GetComponent<LevelDataComponent>(levelFilter.First(), world).WavePassed + 1;
}

namespace {

struct LevelUpSources {
    const CharacterConfig* Character = nullptr;
    std::int32_t Experience = -1;
};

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
    if (character->Levels().empty()) {
        fail("character '" + character->Id + "' has no levels");
    }
    const std::int32_t experience = MetaExtensions::GetResourceEntity(world, holder.ResourceForLevels());
    if (experience == -1) {
        fail("no counter of the resource '" + holder.ResourceForLevels() + "'");
    }
    return {character.get(), experience};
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
        level.Value = record.Level();
        bounds.MinExp = record.ExpForLevel();
        bounds.NextLevelExp = character.GetLevel(record.Level() + 1)->ExpForLevel();
        if (!resetExp) {
            experience.Value = record.ExpForLevel() + 1;
        }
        const int newValue = experience.Value;
        const std::string resourceId = experience.Id;
        if (const auto* view = world->GetStore<LevelViewComponent>().TryGet(sources.Experience)) {
            if (view->View != nullptr) {
                view->View->SetupLevel(level.Value, bounds.MinExp, bounds.NextLevelExp);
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
    health.Value = health.Value - health.MaxValue + maxHealth;
    health.MaxValue = maxHealth;
    EcsExtensions::CreateEntityWith<HealthChangedRequest>(world).Target = world->Pack(player);
    EcsExtensions::GetComponent<SpeedComponent>(player, world).Speed = level.Speed();
    EcsExtensions::SendEvent<OnLevelUpEvent>(world, player);

    const float critBonus = static_cast<float>(level.Level()) * critForLevelContant;
    auto& basic = world->GetFilter<
        Include<BasicAbilityComponent, AbilityComponent, PlayerAbilityFlag, DamageDealerComponent>>(512);
    auto& crits = world->GetStore<CriticalStrikeDealer>();
    for (const std::int32_t ability : basic) {
        EcsExtensions::GetComponent<DamageDealerComponent>(ability, world).Damage = static_cast<float>(level.Damage());
        EcsExtensions::GetComponent<BasicAbilityComponent>(ability, world).MaxDistance = level.ShotMaxDistance();
        if (auto* crit = crits.TryGet(ability)) {
            crit->CritChance = level.CritChance() + critBonus;
            crit->CritDamage = level.CritDamage() + critBonus;
        }
    }
    auto& others = world->GetFilter<Include<AbilityComponent, PlayerAbilityFlag, DamageMultiplierComponent>,
                                    Exclude<BasicAbilityComponent>>(512);
    for (const std::int32_t ability : others) {
        EcsExtensions::GetComponent<DamageMultiplierComponent>(ability, world).Multiplier =
            level.AbilitiesDamageMultiplier();
    }
}

} // namespace Orv::Core
