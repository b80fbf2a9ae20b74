#pragma once

#include "core/services/SharedData.h"

namespace Orv::Ui {
class LoadingScreen;
class ScreenController;
}

namespace Orv::Game {

// What every scene table of the game adds to its world's SharedData: the screen controller and the loading
// cover the installer made. `Table` is the starter's own table interface.
template <typename Table>
class SceneScreensTable : public Table {
public:
    SceneScreensTable(Orv::Ui::ScreenController& screens, Orv::Ui::LoadingScreen& loading)
        : _screens(screens), _loading(loading)
    {
    }

    void FillSharedData(Orv::Core::SharedData& shared) override
    {
        shared.ScreenController = &_screens;
        shared.Loading = &_loading;
    }

private:
    Orv::Ui::ScreenController& _screens;
    Orv::Ui::LoadingScreen& _loading;
};

} // namespace Orv::Game
