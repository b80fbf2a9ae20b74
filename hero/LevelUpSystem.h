#pragma once

#include "engine/ecs/SystemGroup.h"

#include <cstdint>

namespace Orv::Core {
struct CharacterConfig;
struct SharedData;
}

namespace Orv::Hero {

// The hero's character level follows its experience, a counter of the battle profile (the characters'
// level resource). Every frame: binds the experience bar of the hero's health bar to that counter once both
// exist (retried each frame until then); then, for each change of the bound counter, raises the hero to the
// level its experience reaches once it exceeds the hero's next threshold: level and bounds, the bar, the
// level's stats (WorldExtension::UpdateCharacterParams), the level-up effect on the hero and the reached
// level's reward ("character_level_up"). Experience passing several thresholds at once goes straight to the
// last level reached and grants only that level's reward. The levels are the meta profile's current
// character's; when it names no configured character the error is logged once and the first configured
// character (the one the hero was spawned from) is used.
class LevelUpSystem final : public Engine::Ecs::IInitSystem, public Engine::Ecs::IRunSystem {
public:
    void Init(Engine::Ecs::SystemGroup& systems) override;
    void Run(Engine::Ecs::SystemGroup& systems) override;

private:
    void Bind(std::int32_t hero);
    void LevelUp(std::int32_t hero, std::int32_t experience);
    const Orv::Core::CharacterConfig* Character();

    Engine::Ecs::World* _world = nullptr;
    const Orv::Core::SharedData* _sharedData = nullptr;
    Engine::Ecs::Filter* _playerFilter = nullptr;
    Engine::Ecs::Filter* _lvlViewFilter = nullptr;
    Engine::Ecs::Filter* _resourceUpdatedEvent = nullptr;
    bool _reportedCharacter = false;
};

} // namespace Orv::Hero
