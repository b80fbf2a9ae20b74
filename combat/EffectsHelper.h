#pragma once

#include "combat/EffectPositionType.h"
#include "core/config/EffectsConfig.h"
#include "engine/ecs/World.h"
#include "engine/scene/Transform.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Orv::Combat {

// Where on a character an effect belongs, and the hit effects of attackers.
class EffectsHelper {
public:
    // The entity's anchor of that kind when it holds EffectsHolderComponent, else its view's transform; null
    // when neither is there any more.
    static Engine::Scene::Transform* GetEffectPosition(Engine::Ecs::World* world, std::int32_t entity,
                                                       EffectPositionType positionType);
    // The anchor's position (the view's position + (0, 1, 0) without EffectsHolderComponent), moved one unit
    // towards the camera (not moved when the camera is within 0.00001 of the view).
    static glm::vec3 GetSpawnPositionWithCameraOffset(Engine::Ecs::World* world, std::int32_t entity,
                                                      EffectPositionType positionType);
    // The projectiles' and basic attack's hit: at the target's Middle (moved towards the camera with
    // useCameraOffset), facing the attacker transform's forward (reversed with backward), no parent; the
    // attacker's HitEffectComponent.Effect by address when it holds one (an empty one shows nothing), else
    // defaultType. No sound.
    static void PlayHitEffect(Engine::Ecs::World* world, std::int32_t attacker, std::int32_t target,
                              const Engine::Scene::Transform& attackerTransform, bool useCameraOffset, bool backward,
                              Orv::Core::EffectType defaultType);
    // Melee, bombs, cones and exploding enemies: at the target's anchor of that kind, no rotation, no parent;
    // the attacker's hit effect and, when set, its hit sound there; without HitEffectComponent defaultType.
    static void PlayHitEffect(Engine::Ecs::World* world, std::int32_t attacker, std::int32_t target,
                              EffectPositionType positionType, Orv::Core::EffectType defaultType);
    // Gives the target (which must not hold one) the source's hit effect address, without its sound.
    static void TryCopyHitEffect(Engine::Ecs::World* world, std::int32_t source, std::int32_t target);
};

} // namespace Orv::Combat
