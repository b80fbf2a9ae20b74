#pragma once

#include "core/config/EffectsConfig.h"
#include "core/config/LevelConfig.h"
#include "core/services/SoundType.h"
#include "ecs/WorldExtension.h"
#include "engine/ecs/Filter.h"
#include "engine/scene/Transform.h"

#include <glm/gtc/quaternion.hpp>
#include <stdexcept>
#include <string_view>

namespace Orv::Core {

// A wave lookup outside the level's waves.
class WaveIndexError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// The world helpers that need the game's configuration, on top of the toolkit's own.
class WorldExtension : public Orv::Ecs::WorldExtension {
public:
    static void PlayUiSound(Engine::Ecs::World* world, SoundType type);
    // Nothing for an empty key.
    static void PlayAudio(Engine::Ecs::World* world, std::string_view clipKey, const glm::vec3& position);
    // Nothing for an empty key.
    static void PlayMusic(Engine::Ecs::World* world, std::string_view musicClipKey);
    static void StopMusic(Engine::Ecs::World* world);

    static void PlayParticleEffect(Engine::Ecs::World* world, EffectType type, const glm::vec3& position,
                                   const glm::quat& rotation, Engine::Scene::Transform* parent);
    // At the parent's position, with no rotation.
    static void PlayParticleEffect(Engine::Ecs::World* world, EffectType type, Engine::Scene::Transform& parent);
    static void PlayParticleEffect(Engine::Ecs::World* world, std::string_view effectAddress,
                                   Engine::Scene::Transform& parent);
    static void PlayParticleEffect(Engine::Ecs::World* world, std::string_view effectAddress,
                                   const glm::vec3& position, const glm::quat& rotation,
                                   Engine::Scene::Transform* parent);

    // The wave being played or next to be played, read from the first entity of the level filter. A
    // wave index outside the level's waves raises WaveIndexError naming the level and the index.
    static const WaveConfig& GetCurrentWaveConfig(Engine::Ecs::World* world, const LevelConfig& levelConfig,
                                                  Engine::Ecs::Filter& levelFilter);
    // The 1-based number of that wave.
    static int GetCurrentWaveNumber(Engine::Ecs::World* world, Engine::Ecs::Filter& levelFilter);
};

} // namespace Orv::Core
