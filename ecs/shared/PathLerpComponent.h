#pragma once

#include "engine/anim/AnimationCurve.h"

#include <glm/vec3.hpp>
#include <memory>

namespace Orv::Ecs {

// A projectile's arc: the curve maps the progress from StartPosition to the destination to a height.
struct PathLerpComponent {
    glm::vec3 StartPosition{0.0f};
    std::shared_ptr<const Engine::Anim::AnimationCurve> PathCurve;
};

} // namespace Orv::Ecs
