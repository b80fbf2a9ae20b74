#include "game/GameTypes.h"

#include "battle/BattleTypes.h"
#include "combat/BuffTypes.h"
#include "combat/CombatTypes.h"
#include "core/CoreTypes.h"
#include "ecs/EcsTypes.h"
#include "game/GameLayers.h"
#include "hero/HeroTypes.h"
#include "ui/ScreenTypes.h"

namespace Orv::Game {

void RegisterGameTypes()
{
    // Templates name their layers, so the names come before any template is read.
    GameLayers::DefineNames();
    Orv::Ecs::RegisterEcsTypes();
    Orv::Core::RegisterCoreTypes();
    Orv::Ui::RegisterScreenTypes();
    Orv::Battle::RegisterBattleTypes();
    Orv::Combat::RegisterBuffTypes();
    Orv::Hero::RegisterHeroTypes();
    Orv::Combat::RegisterCombatTypes();
}

} // namespace Orv::Game
