#include "game/GameTypes.h"

#include "core/CoreTypes.h"
#include "ui/ScreenTypes.h"

namespace Orv::Game {

void RegisterGameTypes()
{
    Orv::Core::RegisterCoreTypes();
    Orv::Ui::RegisterScreenTypes();
}

} // namespace Orv::Game
