#pragma once

#include "core/IInstallerBindings.h"

#include <memory>

namespace Orv::Tutorial {
class TutorialManager;
}
namespace Orv::Ui {
class LoadingScreen;
class ScreenController;
}

namespace Orv::Game {

class BattleSystems;
class GlobalMapSystems;
class LobbySystems;

// The installer's bindings of the screens, the tutorial and the scene worlds' system tables: the one place
// that binds the folders above core to the interfaces core declares. Keeps what it makes until the run ends.
class GameBindings final : public Orv::Core::IInstallerBindings {
public:
    GameBindings();
    ~GameBindings() override;
    GameBindings(const GameBindings&) = delete;
    GameBindings& operator=(const GameBindings&) = delete;

    Orv::Core::ITutorialManager& InstallTutorials(Engine::Prefs::Preferences& preferences,
                                                  Orv::Core::ConfigManager& configs) override;
    Orv::Core::ILoadingScreen& InstallScreens(const TemplateFactory& create) override;
    void ConnectScreens(Orv::Core::IResourceManager& resources, Orv::Core::AudioManager& audio) override;
    Orv::Core::AssetsPrewarmService::ScreenLoader BattleScreenLoader() override;
    void InstallSceneSystems() override;

    Orv::Ui::ScreenController& Screens() const { return *_screenController; }
    Orv::Ui::LoadingScreen& Loading() const { return *_loadingScreen; }
    Orv::Tutorial::TutorialManager& Tutorials() const { return *_tutorialManager; }

private:
    std::unique_ptr<Orv::Tutorial::TutorialManager> _tutorialManager;
    Orv::Ui::ScreenController* _screenController = nullptr;
    Orv::Ui::LoadingScreen* _loadingScreen = nullptr;
    std::unique_ptr<LobbySystems> _lobbySystems;
    std::unique_ptr<GlobalMapSystems> _globalMapSystems;
    std::unique_ptr<BattleSystems> _battleSystems;
};

} // namespace Orv::Game
