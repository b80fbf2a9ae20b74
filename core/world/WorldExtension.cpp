/*
 * Turns calls for sound, music and particle effects into request entities, and reads the current
 * wave from the level entity. A play or stop call plays nothing itself: it creates a new entity
 * with a single request component, to be served later. The wave lookups read WavePassed from the
 * first entity of the filter they are given and use it as an index or as a number.
 */
#include "core/world/WorldExtension.h"

#include "core/services/PlayAudioRequest.h"
#include "core/services/PlayMusicRequest.h"
#include "core/services/PlayUiSoundRequest.h"
#include "core/services/StopMusicRequest.h"
#include "core/world/EffectRequest.h"
#include "core/world/LevelDataComponent.h"
#include "ecs/EcsExtensions.h"

#include <fmt/format.h>

namespace Orv::Core {

using namespace Orv::Ecs;
using Engine::Ecs::World;

void WorldExtension::PlayUiSound(World* world, SoundType type)
{
    EcsExtensions::CreateEntityWith<PlayUiSoundRequest>(world).Type = type;
}

void WorldExtension::PlayAudio(World* world, std::string_view clipKey, const glm::vec3& position)
{
    // Tested before the world is touched, so an empty key leaves no request entity behind.
    if (clipKey.empty()) {
        return;
    }
    // The reference points into the component store, which a later add can move, so it is filled
    // at once and not kept.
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
    // The position is read now, while the parent travels in the request as a weak reference.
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
    // Type stays at None here; the filled EffectPath selects the effect instead.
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
    // WavePassed doubles as a zero-based index: with 10 waves, 0 to 9 are valid and 10, the value
    // once all are passed, throws. The range tests must come before the null test, which indexes
    // the vector.
    if (index < 0 || static_cast<std::size_t>(index) >= levelConfig.Waves.size() ||
        levelConfig.Waves[static_cast<std::size_t>(index)] == nullptr) {
        throw WaveIndexError(fmt::format("[Current wave]: Wave with index {0} is outside the {1} waves of level '{2}'!",
                                         index, levelConfig.Waves.size(), level.LevelId));
    }
    return *levelConfig.Waves[static_cast<std::size_t>(index)];
}

int WorldExtension::GetCurrentWaveNumber(World* world, Engine::Ecs::Filter& levelFilter)
{
    // Not checked against the level's waves: with 10 of 10 passed this gives 11.
    return EcsExtensions::GetComponent<LevelDataComponent>(levelFilter.First(), world).WavePassed + 1;
}

} // namespace Orv::Core
