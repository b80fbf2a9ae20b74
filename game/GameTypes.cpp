#include "game/GameTypes.h"

#include "battle/BattleTypes.h"
#include "core/CoreTypes.h"
#include "hero/HeroTypes.h"
#include "ui/ScreenTypes.h"

namespace Orv::Game {

void RegisterGameTypes()
{
    Orv::Core::RegisterCoreTypes();
    Orv::Ui::RegisterScreenTypes();
    Orv::Battle::RegisterBattleTypes();
    Orv::Hero::RegisterHeroTypes();
}

} // namespace Orv::Game
