/*
 * Binds the UI component classes, and two of their methods, to the string names under which the
 * engine's TypeRegistry knows them. The strings are written out by hand, so renaming a class in
 * C++ leaves its registered name as it was, and whatever refers to the old string keeps its key. A
 * new screen, popup or widget that templates should name needs its own entry here, with its header
 * included.
 */
#include "ui/ScreenTypes.h"

#include "battle/WaveScrollBarView.h"
#include "battle/WaveTemplateView.h"
#include "engine/serialize/TypeRegistry.h"
#include "ui/AdLoadingScreen.h"
#include "ui/AimingButton.h"
#include "ui/BattleScreen.h"
#include "ui/ButtonView.h"
#include "ui/FillReloadingView.h"
#include "ui/FloatingTextView.h"
#include "ui/GlobalMapScreen.h"
#include "ui/InfoPopup.h"
#include "ui/LevelCompletePopup.h"
#include "ui/LoadingBarView.h"
#include "ui/LoadingScreen.h"
#include "ui/LobbyScreen.h"
#include "ui/LosePopup.h"
#include "ui/PausePopup.h"
#include "ui/RectUiView.h"
#include "ui/ResourceView.h"
#include "ui/ResourcesPanelView.h"
#include "ui/ScreenController.h"
#include "ui/WaveBarView.h"

namespace Orv::Ui {

// Nothing is registered until this is called, so it has to run before the first lookup of one of
// these names.
void RegisterScreenTypes()
{
    using Engine::Serialize::TypeRegistry;
    // The method is registered by string as well; renaming the C++ function must not change that
    // string unless its users change too.
    TypeRegistry::RegisterComponent<GameScreen>("GameScreen").Method("AnimationEventHideScreen",
                                                                       &GameScreen::AnimationEventHideScreen);
    TypeRegistry::RegisterComponent<LobbyScreen>("LobbyScreen");
    TypeRegistry::RegisterComponent<RectUiView>("RectUiView");
    TypeRegistry::RegisterComponent<FloatingTextView>("FloatingTextView");
    TypeRegistry::RegisterComponent<ButtonView>("ButtonView");
    TypeRegistry::RegisterComponent<AimingButton>("AimingButton");
    TypeRegistry::RegisterComponent<FillReloadingView>("FillReloadingView");
    TypeRegistry::RegisterComponent<GlobalMapScreen>("GlobalMapScreen");
    TypeRegistry::RegisterComponent<BattleScreen>("BattleScreen");
    TypeRegistry::RegisterComponent<InfoPopup>("InfoPopup");
    TypeRegistry::RegisterComponent<PausePopup>("PausePopup");
    TypeRegistry::RegisterComponent<LosePopup>("LosePopup");
    TypeRegistry::RegisterComponent<LevelCompletePopup>("LevelCompletePopup");
    TypeRegistry::RegisterComponent<ResourceView>("ResourceView");
    TypeRegistry::RegisterComponent<ResourcesPanelView>("ResourcesPanelView");
    TypeRegistry::RegisterComponent<AdLoadingScreen>("AdLoadingScreen");
    TypeRegistry::RegisterComponent<NoInternetPopup>("NoInternetPopup");
    TypeRegistry::RegisterComponent<LoadingBarView>("LoadingBarView");
    TypeRegistry::RegisterComponent<LoadingScreen>("LoadingScreen").Method("NextDots", &LoadingScreen::NextDots);
    TypeRegistry::RegisterComponent<ScreenController>("ScreenController");
    // The battle screen's wave widgets (the wave bar's icons are the battle's own views).
    TypeRegistry::RegisterComponent<WaveBarView>("WaveBarView");
    // The registered name carries no namespace, so a class in Battle and one in Ui must not share
    // a name.
    TypeRegistry::RegisterComponent<Orv::Battle::WaveScrollBarView>("WaveScrollBarView");
    TypeRegistry::RegisterComponent<Orv::Battle::WaveTemplateView>("WaveTemplateView");
}

} // namespace Orv::Ui
