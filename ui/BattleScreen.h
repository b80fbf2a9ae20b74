#pragma once

#include "ui/GameScreen.h"

namespace Orv::Ui {

// The battle HUD's root screen; the battle fills it with its widgets.
class BattleScreen : public GameScreen {
public:
    static constexpr const char* ClassName = "BattleScreen";
};

} // namespace Orv::Ui
