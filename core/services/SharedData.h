#pragma once

#include <memory>

namespace Orv::Core {

class GlobalConfigStorage;
class IResourceManager;
class ISpriteManager;

}

// The services of other areas are named here by declaration only; each area defines its own.
namespace Orv::Core {
class PlayerProfileManager;
class MetaProfileManager;
class AnalyticsManager;
class PurchaseManager;
class ConditionChecker;
class InternetConnectionManager;
class SettingsManager;
class ApplicationActivityManager;
}
namespace Orv::Tutorial {
class TutorialManager;
}
namespace Orv::Battle {
class SceneData;
}
namespace Orv::Ui {
class ScreenController;
class LoadingScreen;
}

namespace Orv::Core {

// What the systems of one entity world reach the application's services through. Each scene starter makes
// one, fills what its world needs and hands it to its system group; it owns none of the services, and a
// field its world does not fill stays null.
struct SharedData {
    Orv::Core::GlobalConfigStorage* GlobalConfigStorage = nullptr;
    Orv::Core::PlayerProfileManager* PlayerProfileManager = nullptr;
    Orv::Core::MetaProfileManager* MetaProfileManager = nullptr;
    Orv::Core::AnalyticsManager* AnalyticsManager = nullptr;
    Orv::Core::PurchaseManager* PurchaseManager = nullptr;
    Orv::Tutorial::TutorialManager* TutorialManager = nullptr;
    Orv::Battle::SceneData* SceneData = nullptr;
    Orv::Ui::ScreenController* ScreenController = nullptr;
    Orv::Ui::LoadingScreen* Loading = nullptr;
    Orv::Core::InternetConnectionManager* InternetConnectionManager = nullptr;
    Orv::Core::SettingsManager* SettingsManager = nullptr;
    Orv::Core::ConditionChecker* ConditionChecker = nullptr;
    IResourceManager* ResourceManager = nullptr;
    ISpriteManager* SpriteManager = nullptr;
    Orv::Core::ApplicationActivityManager* ApplicationActivityManager = nullptr;
};

} // namespace Orv::Core
