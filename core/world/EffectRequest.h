#pragma once

#include "core/config/EffectsConfig.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>

namespace Orv::Core {

// Asks the effect system to play a particle effect, by type or, when EffectPath is set, by address.
struct EffectRequest {
    EffectType Type = EffectType::None;
    std::string EffectPath;
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Engine::Scene::WeakRef<Engine::Scene::Transform> Parent;
};

} // namespace Orv::Core
