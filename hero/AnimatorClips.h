#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/ecs/World.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace Orv::Hero {

// Clip lookups in a character's animator controller, by name, first match in the controller's order.
class AnimatorClips {
public:
    // Whether the entity holds an AnimatorComponent whose animator has a controller.
    static bool HasAnimator(Engine::Ecs::World* world, std::int32_t entity);
    // The clip of that name in the entity's animator, sharing the controller's lifetime; null when there is
    // no animator or no such clip.
    static std::shared_ptr<const Engine::Anim::AnimationClip> Find(Engine::Ecs::World* world, std::int32_t entity,
                                                                    std::string_view name);
};

} // namespace Orv::Hero
