#pragma once

// What the hero's animated abilities share when they are used: the owner test, the attack state with its
// clip and delayed end, the facing, and the timed-hit command entities of a kind. Stateless helpers.

#include "hero/AnimationCommandRequest.h"

#include "ecs/links/EntityLinkComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/ecs/World.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>

namespace Engine::Scene {
class Transform;
}

namespace Orv::Hero {

class AbilityUse {
public:
    // How far short of an obstacle's face a launched way ends: a point on the face sees nothing on its near
    // side, since every sight line from it starts on the obstacle.
    static constexpr float ObstacleGap = 0.1f;

    // The ability's owner when it is alive; false otherwise.
    static bool TryGetOwner(Engine::Ecs::World* world, std::int32_t ability, std::int32_t& owner);
    // The owner attacks with the ability (its aiming ends), its animator plays the ability's clip (trigger
    // "Ability", then "Ability_Options" = animationId) and the attack ends after `duration` seconds.
    static void BeginAttack(Engine::Ecs::World* world, std::int32_t owner, std::int32_t ability, int animationId,
                            float duration);
    // The forward vector of the owner's turning pivot; its transform's forward without one; zero without
    // either.
    static glm::vec3 Facing(Engine::Ecs::World* world, std::int32_t owner);
    // The owner's transform, or null when it is gone.
    static Engine::Scene::Transform* TransformOf(Engine::Ecs::World* world, std::int32_t entity);

    // A timed hit of the ability: fired in the first run after `delay` has run out, marked with an empty
    // instance of the kind's component.
    template <typename TKind>
    static std::int32_t CreateCommand(Engine::Ecs::World* world, std::int32_t ability, const std::string& param, float delay)
    {
        const std::int32_t command = world->NewEntity();
        world->GetStore<AnimationCommandRequest>().Add(command).Param = param;
        world->GetStore<Orv::Ecs::DelayComponent>().Add(command).TimeLeft = delay;
        world->GetStore<TKind>().Add(command);
        world->GetStore<Orv::Ecs::EntityLinkComponent>().Add(command).Link = world->Pack(ability);
        return command;
    }
};

} // namespace Orv::Hero
