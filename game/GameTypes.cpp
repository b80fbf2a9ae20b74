#include "game/GameTypes.h"

#include "battle/BattleTypes.h"
#include "combat/BuffTypes.h"
#include "combat/CombatTypes.h"
#include "core/CoreTypes.h"
#include "ecs/EcsTypes.h"
#include "hero/HeroTypes.h"
#include "ui/ScreenTypes.h"

namespace Orv::Game {

void RegisterGameTypes()
{
    Orv::Ecs::RegisterEcsTypes();
    Orv::Core::RegisterCoreTypes();
    Orv::Ui::RegisterScreenTypes();
    Orv::Battle::RegisterBattleTypes();
    Orv::Combat::RegisterBuffTypes();
    Orv::Hero::RegisterHeroTypes();
    Orv::Combat::RegisterCombatTypes();
}

} // namespace Orv::Game
