#include "game/GameTypes.h"

#include "battle/BattleTypes.h"
#include "core/CoreTypes.h"
#include "ui/ScreenTypes.h"

namespace Orv::Game {

void RegisterGameTypes()
{
    Orv::Core::RegisterCoreTypes();
    Orv::Ui::RegisterScreenTypes();
    Orv::Battle::RegisterBattleTypes();
}

} // namespace Orv::Game
