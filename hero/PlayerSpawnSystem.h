#pragma once

#include "engine/ecs/SystemGroup.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace Orv::Core {
struct CharacterConfig;
class CharacterLevel;
struct SharedData;
}

namespace Orv::Hero {

// Builds the hero for every spawn request without a delay (one hero per request): the hero entity from the
// first character's template at the request's position or the scene's spawn point, with the stats of the
// level its saved experience reaches; its basic-attack entity (damage, reach, critical strike, combo clips,
// aim marker, shot feedbacks loading); one entity per ability at its saved level; the guide arrow; the fog;
// and the camera's look-at and follow targets. First in the hero section, so the section sees the new hero
// in the same frame. A missing character, template part or ability configuration is logged and the request
// dropped; optional view parts (effects, arrow, aim markers of abilities) may be missing.
class PlayerSpawnSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

    // The hero entity, or NoEntity when it could not be built.
    std::int32_t Spawn(std::optional<glm::vec3> customSpawnPos);

private:
    void InitBaseAttack(std::int32_t player, const Orv::Core::CharacterConfig& characterConfig,
                        const Orv::Core::CharacterLevel& level);
    void InitAbilities(std::int32_t player, const Orv::Core::CharacterConfig& characterConfig, float abilityDamageMultiplier);
    void AddFog(std::int32_t player);

    Engine::Ecs::World* _world = nullptr;
    Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _requests = nullptr;
    std::vector<std::int32_t> _served;
};

} // namespace Orv::Hero
