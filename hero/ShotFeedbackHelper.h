#pragma once

#include "engine/anim/FeedbackPlayer.h"
#include "engine/ecs/World.h"

#include <cstdint>
#include <string>

namespace Orv::Core {
class IResourceManager;
}

namespace Orv::Hero {

// Loads shot-feedback templates by address and gives an entity its ShotsFeedbackComponent with new instances
// (made without a parent; the shot handler moves each under its shot point at its first shot). The loads
// finish in later frames; an entity gone by then, a destroyed world or a failed load adds nothing.
class ShotFeedbackHelper {
public:
    static void AddShotEffectAsync(Engine::Ecs::World* world, std::int32_t entity, std::string effectPath,
                                   Orv::Core::IResourceManager& resourceManager);
    static void AddShotEffectAsync(Engine::Ecs::World* world, std::int32_t entity, std::string leftShot,
                                   std::string rightShot, Orv::Core::IResourceManager& resourceManager);
    static void AddShotComponentFeedback(Engine::Ecs::World* world, std::int32_t entity,
                                         const Engine::Anim::FeedbackPlayer& shotEffect);
    // The entity must not hold a ShotsFeedbackComponent yet.
    static void AddShotComponentFeedback(Engine::Ecs::World* world, std::int32_t entity,
                                         const Engine::Anim::FeedbackPlayer& left, const Engine::Anim::FeedbackPlayer& right);
};

} // namespace Orv::Hero
