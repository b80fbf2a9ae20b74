#pragma once

#include "core/config/CharacterHolderConfig.h"
#include "core/services/SharedData.h"
#include "core/world/WorldExtension.h"

#include <cstdint>

namespace Orv::Hero {

// The world helpers of the hero's level: the tutorial's and the cheats' level-up and the in-battle
// level-up system apply a character level through them.
class WorldExtension : public Orv::Core::WorldExtension {
public:
    // Raises every hero one level (capped at the character's last level) or, with resetExp, puts it back
    // on level 1 with no experience: stats, experience bounds, level view and the level-up effect. The
    // experience is the counter of the characters' level resource and the character is the meta profile's
    // current one. The counter's views are told of the change ("character_level_up") and the new amount is
    // written into the battle profile, which is saved. Nothing without a hero; with one, a missing
    // service, character or counter raises std::invalid_argument.
    static void CharacterLevelUp(Engine::Ecs::World* world, const Core::SharedData& sharedData, bool resetExp);
    // Applies a level's stats to the hero and its abilities, keeping the health it is missing. A stat a value
    // buff is changing moves by the level's change, and so does the value the buff restores when it ends.
    // The hero's target search reaches as far as the level's basic attack.
    static void UpdateCharacterParams(Engine::Ecs::World* world, std::int32_t player, const Core::CharacterLevel& level,
                                      float critForLevelContant);
};

} // namespace Orv::Hero
