#pragma once

// The bursting flare: a use plays the ability's clip and picks its victims once, in a box ahead of the hero
// (Width across and high, Distance long); each clip event named in AttackEventNames is a timed hit on every
// victim, with the damage of that hit's number: the ability's buff, direct damage through the pipeline,
// a massive-hit effect, and a jump onto the strike's centre line. A victim is taken once however many of its
// colliders lie in the box, so each hit reaches it once. The victims' group lives until the next use.

#include "engine/ecs/SystemGroup.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Physics {
class Collider;
}

namespace Orv::Hero {

class BurstingFlareAbilitySystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void StartUse(std::int32_t ability);
    void FindVictims(std::int32_t ability, const glm::vec3& origin, const glm::vec3& direction);
    void Attack(std::int32_t ability, const std::string& param);
    void ApplyDamage(std::int32_t ability, float damage, float multiplier, const Engine::Ecs::PackedEntity& victim);
    void Throw(std::int32_t ability, const Engine::Ecs::PackedEntity& victim);

    std::shared_ptr<Engine::Ecs::World> _world;
    Engine::Ecs::Filter* _uses = nullptr;
    Engine::Ecs::Filter* _commands = nullptr;
    std::vector<std::int32_t> _due;
    std::vector<Engine::Physics::Collider*> _overlaps;
};

} // namespace Orv::Hero
