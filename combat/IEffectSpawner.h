/*
 * Callers see only this interface and never receive the spawned instance, so they cannot stop or
 * move an effect afterwards.
 */
#pragma once

#include "core/config/EffectsConfig.h"
#include "engine/scene/Transform.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string_view>

namespace Orv::Combat {

// Plays pooled one-shot particle effects, by configured type or by address.
class IEffectSpawner {
public:
    virtual ~IEffectSpawner() = default;
    virtual void SpawnEffect(Orv::Core::EffectType type, Engine::Scene::Transform* parent, const glm::vec3& position,
                             const glm::quat& rotation) = 0;
    // The path is a non-owning view; an implementation that needs it after the call has to copy
    // the characters.
    virtual void SpawnEffect(std::string_view effectPath, Engine::Scene::Transform* parent, const glm::vec3& position,
                             const glm::quat& rotation) = 0;
    virtual void InitPool(std::string_view effectPath, int maxAmount) = 0;
};

} // namespace Orv::Combat
