/*
 * Drives the screen system through a real system group and a controller fed with small JSON
 * templates or the content pack's own. A test adds a show request to the world, runs the group
 * once so the system acts on it, then reads the controller, the component counts and the queue.
 * Closing works in the same way: the call leaves a request, and the next run hides the object.
 * Pauses and resumes are observed as event carriers, which pile up in these worlds, so tests
 * compare counts with one taken beforehand.
 */
#include "FakeTemplates.h"

#include "core/services/SharedData.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/ecs/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/Instantiate.h"
#include "engine/ui/UiTestDriver.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/assets/AssetPaths.h"
#include "engine/ui/UiTypes.h"
#include "ecs/time/PauseEvent.h"
#include "ecs/time/UnPauseEvent.h"
#include "ecs/events/PackedEventComponent.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/world/LevelDataComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "engine/ui/Button.h"
#include "engine/ui/LocalizedText.h"
#include "hero/PlayerComponent.h"
#include "ui/AdFlowScreens.h"
#include "ui/GameScreen.h"
#include "ui/InfoPopup.h"
#include "ui/LevelCompletePopup.h"
#include "ui/LosePopup.h"
#include "ui/LoadingBarView.h"
#include "ui/PausePopup.h"
#include "ui/ScreenController.h"
#include "ui/ScreenSystem.h"
#include "ui/ScreenTypes.h"
#include "ui/UiWorldExtensions.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"
#include "tutorial/TutorialManager.h"

#include <gtest/gtest.h>

namespace {

using namespace Orv::Ui;
using Engine::Scene::GameObject;

// A tag without behaviour: its class name is all it supplies, and it matches the last part of a
// template address registered in SetUp. The object behind it is a plain GameScreen.
struct PopupA {
    static constexpr const char* ClassName = "PopupA";
};
struct PopupB {
    static constexpr const char* ClassName = "PopupB";
};
struct PopupC {
    static constexpr const char* ClassName = "PopupC";
};
struct PopupP {
    static constexpr const char* ClassName = "PopupP";
};
struct ScreenS {
    static constexpr const char* ClassName = "ScreenS";
};

class ScreenSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Scene::SceneManager::Reset();
        Engine::Ui::RegisterUiTypes();
        RegisterScreenTypes();
        for (const char* name : {"PopupA", "PopupB", "PopupC", "PopupP"}) {
            templates.Add(std::string("UI/Popups/") + name,
                          std::string(R"({"name": ")") + name + R"(", "rect": true, "components": [{"type": "GameScreen"}]})");
        }
        templates.Add("UI/Screens/ScreenS", R"({"name": "ScreenS", "rect": true, "components": [{"type": "GameScreen"}]})");
        auto& root = GameObject::Create("ScreenController");
        controller = &root.AddComponent<ScreenController>();
        controller->SetServices(&templates, nullptr);
        // Must be set before Init, which throws when the shared data has no controller.
        shared.ScreenController = controller;
        systems = std::make_unique<Engine::Ecs::SystemGroup>(Engine::Ecs::World::Create(), &shared);
        screenSystem = &systems->Add<ScreenSystem>();
        systems->Init();
    }
    void TearDown() override
    {
        // The systems are destroyed while the controller object they work with still exists; the
        // scene reset then removes it.
        systems->Destroy();
        Engine::Scene::SceneManager::Reset();
    }

    Engine::Ecs::World* World() { return systems->GetWorld(); }
    GameScreen* Popup(const char* name) { return controller->FindPopup(name); }
    bool Shown(const char* name) { return Popup(name) != nullptr && Popup(name)->WasShown(); }
    // The argument serves only to name the component type; its value is not used.
    int Count(auto filterTag)
    {
        using T = decltype(filterTag);
        return World()->GetFilter<Engine::Ecs::Include<T>>(512).GetEntitiesCount();
    }

    UiTest::FakeTemplates templates;
    ScreenController* controller = nullptr;
    Orv::Core::SharedData shared;
    std::unique_ptr<Engine::Ecs::SystemGroup> systems;
    ScreenSystem* screenSystem = nullptr;
};

TEST_F(ScreenSystemTest, PopupsQueueBehindTheOpenOneAndComeBackLastInFirstOut)
{
    // With false as the last argument a popup waits its turn behind an open one; with true it
    // ignores the queue.
    UiWorldExtensions::ShowPopup<PopupP>(World(), std::make_shared<NullScreenData>(), false);
    systems->Run();
    ASSERT_TRUE(Shown("PopupP"));
    UiWorldExtensions::ShowPopup<PopupA>(World(), std::make_shared<NullScreenData>(), false);
    UiWorldExtensions::ShowPopup<PopupB>(World(), std::make_shared<NullScreenData>(), false);
    UiWorldExtensions::ShowPopup<PopupC>(World(), std::make_shared<NullScreenData>(), false);
    systems->Run();
    EXPECT_EQ(screenSystem->QueuedPopups(), 3u);

    std::vector<std::string> opened;
    // Each popup is closed while it is the open one: closing P brings up C, the last queued,
    // closing C brings up B, and closing B brings up A. One run both hides the closed popup and
    // opens the next.
    for (const char* closing : {"PopupP", "PopupC", "PopupB"}) {
        Popup(closing)->Close();
        systems->Run();
        EXPECT_FALSE(Popup(closing)->GetGameObject().ActiveSelf()) << closing;
        for (const char* name : {"PopupA", "PopupB", "PopupC"}) {
            // A popup is recorded the first time it is seen shown, so the list gives the opening
            // order without repeats.
            if (Shown(name) && std::find(opened.begin(), opened.end(), name) == opened.end()) {
                opened.push_back(name);
            }
        }
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"PopupC", "PopupB", "PopupA"}));
    EXPECT_EQ(screenSystem->QueuedPopups(), 0u);
}

TEST_F(ScreenSystemTest, IgnoringTheQueueOpensOverAnOpenPopup)
{
    UiWorldExtensions::ShowPopup<PopupP>(World(), std::make_shared<NullScreenData>(), false);
    systems->Run();
    UiWorldExtensions::ShowPopup<PopupA>(World(), std::make_shared<NullScreenData>(), true);
    systems->Run();
    EXPECT_TRUE(Shown("PopupP"));
    EXPECT_TRUE(Shown("PopupA"));
    EXPECT_EQ(Count(PopupComponent{}), 2);
}

TEST_F(ScreenSystemTest, ALoadingRequestClosesEverythingAndEndsTheRun)
{
    UiWorldExtensions::ShowScreen<ScreenS>(World(), nullptr, false);
    UiWorldExtensions::ShowPopup<PopupP>(World(), std::make_shared<NullScreenData>(), false);
    systems->Run();
    // P is open, so A goes to the queue; the loading request must drop it there, not open it.
    UiWorldExtensions::ShowPopup<PopupA>(World(), std::make_shared<NullScreenData>(), false);
    systems->Run();
    ASSERT_EQ(screenSystem->QueuedPopups(), 1u);

    UiWorldExtensions::ShowLoadingScreen(World(), std::make_shared<LoadingScreenData>());
    // Asked for in the same frame as the loading screen. The run stops after closing everything,
    // so this request is still in the world afterwards and opens its popup one run later.
    UiWorldExtensions::ShowPopup<PopupB>(World(), std::make_shared<NullScreenData>(), false);
    systems->Run();
    EXPECT_EQ(Count(ScreenComponent{}), 0);
    EXPECT_EQ(Count(PopupComponent{}), 0);
    EXPECT_EQ(screenSystem->QueuedPopups(), 0u) << "no queued popup opens after everything closed";
    EXPECT_EQ(Count(ShowPopupRequest{}), 1) << "the popup request waits for the next frame";
    systems->Run();
    EXPECT_TRUE(Shown("PopupB"));
    EXPECT_FALSE(Shown("PopupA"));
}

TEST_F(ScreenSystemTest, AScreenIsLoadedOnceAndClosingTwiceHidesOnce)
{
    UiWorldExtensions::ShowScreen<ScreenS>(World(), nullptr, true);
    systems->Run();
    auto* screen = controller->FindScreen("ScreenS");
    ASSERT_NE(screen, nullptr);
    // Both calls come before a run, so the second one meets a request that is still pending and
    // must not add another.
    screen->Close();
    screen->Close();
    EXPECT_EQ(Count(HideGameScreenRequest{}), 1);
    systems->Run();
    EXPECT_FALSE(screen->GetGameObject().ActiveSelf());
    EXPECT_EQ(Count(ScreenComponent{}), 0);

    UiWorldExtensions::ShowScreen<ScreenS>(World(), nullptr, false);
    systems->Run();
    // The pointer comparison shows that the same object came back, and the load count below that
    // the template was not fetched a second time.
    EXPECT_EQ(controller->FindScreen("ScreenS"), screen) << "a hidden screen is shown again, not rebuilt";
    EXPECT_EQ(templates.Loads, 1);

    controller->DisposeScreen(ScreenClass{"ScreenS"});
    UiWorldExtensions::ShowScreen<ScreenS>(World(), nullptr, false);
    systems->Run();
    EXPECT_EQ(templates.Loads, 2) << "a disposed class loads its template again";
}

TEST_F(ScreenSystemTest, TheAdFlowWithoutAConnectionOpensTheNoInternetPopupWhichPausesUntilHidden)
{
    // An inline template gives the label a known text, so the test can tell that the popup leaves
    // its authored texts alone.
    templates.Add("UI/Popups/NoInternetPopup", R"({"name": "NoInternetPopup", "rect": true,
        "components": [{"type": "NoInternetPopup", "Label": "Label"}],
        "children": [{"name": "Label", "rect": true, "components": [{"type": "Text", "Text": "No connection"}]}]})");
    AdFlowScreens screens(World(), &shared);
    screens.ShowNoInternetPopup();
    // Taken after the request and before the run, so the difference counts only what showing the
    // popup sends.
    const int carriersBefore = Count(Orv::Ecs::PackedEventComponent{});
    systems->Run();
    auto* popup = Popup("NoInternetPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->WasShown());
    EXPECT_EQ(popup->Data()->ShowReason(), GameScreenShowReason::no_internet);
    EXPECT_EQ(popup->Data()->ScreenType(), GameScreenType::forced);
    EXPECT_EQ(Engine::Ui::UiTestDriver::TextOf(popup->GetGameObject()), "No connection") << "its own texts stay";
    EXPECT_EQ(Count(Orv::Ecs::PackedEventComponent{}), carriersBefore + 1) << "the popup pauses the game";
    popup->Close();
    systems->Run();
    EXPECT_EQ(Count(Orv::Ecs::PackedEventComponent{}), carriersBefore + 2) << "hiding it resumes";
}

// A separate suite, because GoogleTest does not allow TEST and TEST_F to share a suite name, and
// because the fixture would supply the controller that has to be absent here.
TEST(ScreenSystemServicesTest, AWorldWithoutTheScreenControllerIsRefusedAtInit)
{
    Orv::Core::SharedData shared;
    Engine::Ecs::SystemGroup systems(Engine::Ecs::World::Create(), &shared);
    systems.Add<ScreenSystem>();
    // Caught by hand, since the message has to name the missing service, not just the exception
    // type match.
    try {
        systems.Init();
        ADD_FAILURE() << "a screen system without its controller was initialised";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("required service ScreenController"), std::string::npos) << error.what();
    }
}

TEST_F(ScreenSystemTest, ThePacksPopupsShowTheirIconSpritesUntintedWithTheOutlineTheDataAsksFor)
{
    for (const char* address : {"UI/Popups/InfoPopup", "UI/Popups/NoInternetPopup"}) {
        templates.AddFromPack(address);
    }
    AdFlowScreens screens(World(), &shared);
    screens.ShowNoInternetPopup();
    systems->Run();
    auto* noInternet = Popup("NoInternetPopup");
    ASSERT_NE(noInternet, nullptr);
    // Gives null both when the path is absent and when the object there has no image, so callers
    // check one pointer.
    const auto iconOf = [](GameScreen* popup) {
        auto* icon = popup->GetTransform().Find("Panel/Icon");
        return icon != nullptr ? icon->GetGameObject().GetComponent<Engine::Ui::Image>() : nullptr;
    };
    const auto* icon = iconOf(noInternet);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(Engine::Assets::AssetPaths::Resolve(icon->Sprite.Address, {".png"}).has_value()) << icon->Sprite.Address;
    EXPECT_EQ(icon->Color, Engine::Scene::Color::White()) << "a sprite is shown in its own colours";
    // Closed and run before the next popup is asked for, which would otherwise queue behind it.
    noInternet->Close();
    systems->Run();

    // The caller's icon, with or without its outline.
    for (const bool outlined : {true, false}) {
        // The outlined pass comes first, so the second would notice an outline left enabled. The
        // component has to be present both times; only its enabled state follows the data.
        auto data = std::make_shared<InfoPopupData>();
        data->Sprite = "Sprites/Resources/Gold";
        data->IsSpriteOutline = outlined;
        UiWorldExtensions::ShowPopup<InfoPopup>(World(), data, false);
        systems->Run();
        auto* info = Popup("InfoPopup");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(iconOf(info)->Sprite.Address, "Sprites/Resources/Gold");
        const auto* outline = iconOf(info)->GetGameObject().GetComponent<Engine::Ui::Outline>();
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->Enabled(), outlined);
        info->Close();
        systems->Run();
    }
}

TEST_F(ScreenSystemTest, ThePausePopupPausesHidesItsExitDuringATutorialAndResumesOnlyFromItsCloseButton)
{
    templates.AddFromPack("UI/Popups/PausePopup");
    Engine::Prefs::Preferences prefs{std::make_unique<Engine::Prefs::MemoryPreferencesBackend>()};
    Orv::Tutorial::TutorialConfigData row;
    row.Id = "Running";
    Orv::Tutorial::TutorialsConfig table({row});
    // The manager gets its table through a callback that refers to this local, so the table has to
    // stay alive as long as the manager is used.
    Orv::Tutorial::TutorialManager tutorials(prefs, [&] { return &table; }, nullptr);
    shared.TutorialManager = &tutorials;
    for (const bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial ? "a tutorial runs" : "no tutorial");
        if (tutorial) {
            // The tutorial pass is the second one, because nothing here ends a tutorial once it
            // has started.
            tutorials.StartTutorial("Running");
            ASSERT_TRUE(tutorials.IsTutorialStarted());
        }
        const int carriersBefore = Count(Orv::Ecs::PackedEventComponent{});
        auto data = std::make_shared<PausePopupData>();
        data->SharedData = &shared;
        UiWorldExtensions::ShowPopup<PausePopup>(World(), data, false);
        systems->Run();
        auto* popup = dynamic_cast<PausePopup*>(Popup("PausePopup"));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->ExitShown(), !tutorial);
        EXPECT_EQ(Count(Orv::Ecs::PackedEventComponent{}), carriersBefore + 1) << "opening pauses the battle";
        // Resume is called directly in place of a press. It leads to the second carrier and closes
        // the popup, so the next pass finds no popup open.
        popup->Resume();
        systems->Run();
        EXPECT_EQ(Count(Orv::Ecs::PackedEventComponent{}), carriersBefore + 2) << "the close button resumes it";
        EXPECT_FALSE(Shown("PausePopup"));
    }
}

// The result popups from their shipped templates: each pauses the game at its opening; the lose popup's title
// names the cause and its restart asks for the loading screen with the level's scene, the level-complete
// popup's exit closes it and asks for the loading screen with the global map.
TEST_F(ScreenSystemTest, TheResultPopupsPauseAndLeadBackToTheLevelOrToTheMap)
{
    templates.AddFromPack("UI/Popups/LosePopup");
    templates.AddFromPack("UI/Popups/LevelCompletePopup");
    auto* world = World();
    const auto level = world->NewEntity();
    // The lose popup's restart is expected to ask for this scene, "Scenes/Level1".
    world->GetStore<Orv::Core::LevelDataComponent>().Add(level) = {"level_1", "Scenes/Level1", 2};
    const auto hero = world->NewEntity();
    world->GetStore<Orv::Hero::PlayerComponent>().Add(hero);
    // Reads the requests between the press and the next run, because that run uses them up.
    const auto pressAndTakeRequest = [&](GameScreen& popup, const char* button) {
        auto* found = Engine::Ui::UiTestDriver::Find(popup.GetGameObject(), button);
        EXPECT_NE(found, nullptr) << button;
        if (found != nullptr) {
            found->GetComponent<Engine::Ui::Button>()->Press();
        }
        std::vector<std::string> scenes;
        for (const auto request : World()->GetFilter<Engine::Ecs::Include<ShowLoadingScreenRequest>>()) {
            const auto& data = World()->GetStore<ShowLoadingScreenRequest>().Get(request).Data;
            // A request without data, or one that asks for the start screen, becomes "?", so
            // comparing with a one-element list checks the number of requests, the flag and the
            // scene together.
            scenes.push_back(data != nullptr && !data->ShowStartScreen ? data->SceneReference : "?");
        }
        return scenes;
    };

    const std::pair<bool, const char*> causes[] = {{false, "Lose/NexusDestroyed"}, {true, "Lose/HeroDead"}};
    for (const auto& [heroDead, term] : causes) {
        SCOPED_TRACE(term);
        if (heroDead) {
            // Added in the second pass only and never removed, so the cause without a dead hero
            // has to be tested first.
            world->GetStore<Orv::Ecs::DeadComponent>().Add(hero);
        }
        const int carriersBefore = Count(Orv::Ecs::PackedEventComponent{});
        UiWorldExtensions::ShowPopup<LosePopup>(world, std::make_shared<NullScreenData>(), false);
        systems->Run();
        auto* popup = dynamic_cast<LosePopup*>(Popup("LosePopup"));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(Shown("LosePopup"));
        EXPECT_EQ(Count(Orv::Ecs::PackedEventComponent{}), carriersBefore + 1) << "opening pauses the game";
        EXPECT_EQ(popup->TitleTerm(), term);
        const auto* title = Engine::Ui::UiTestDriver::Find(popup->GetGameObject(), "Panel/Title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetComponent<Engine::Ui::LocalizedText>()->Term(), term) << "the title shows the cause";
        EXPECT_EQ(pressAndTakeRequest(*popup, "Panel/Restart"), std::vector<std::string>{"Scenes/Level1"});
        // This run carries out the loading request, which closes the popup and clears the way for
        // the next one.
        systems->Run();
        EXPECT_FALSE(popup->GetGameObject().ActiveSelf()) << "the loading screen closes what is open";
    }

    Orv::Core::GlobalConfigStorage configs;
    // The map's scene comes from the global config, so it is set before the level-complete popup
    // is opened and its exit pressed.
    configs.MapScene = "Scenes/GlobalMap";
    shared.GlobalConfigStorage = &configs;
    const int carriersBefore = Count(Orv::Ecs::PackedEventComponent{});
    auto data = std::make_shared<CommonScreenData>();
    data->SharedData = &shared;
    UiWorldExtensions::ShowPopup<LevelCompletePopup>(world, data, false);
    systems->Run();
    auto* complete = Popup("LevelCompletePopup");
    ASSERT_NE(complete, nullptr);
    ASSERT_TRUE(Shown("LevelCompletePopup"));
    EXPECT_EQ(Count(Orv::Ecs::PackedEventComponent{}), carriersBefore + 1) << "opening pauses the game";
    EXPECT_EQ(pressAndTakeRequest(*complete, "Panel/Exit"), std::vector<std::string>{"Scenes/GlobalMap"});
    // No longer shown as soon as the button is pressed; the object itself is checked as inactive
    // only after the next run.
    EXPECT_FALSE(Shown("LevelCompletePopup")) << "the exit closes it";
    systems->Run();
    EXPECT_FALSE(complete->GetGameObject().ActiveSelf());
}

TEST(LoadingBarViewTest, PercentRoundsHalvesToEven)
{
    // 0.125 gives 12.5 and goes down to 12, while 0.375 gives 37.5 and goes up to 38. 0.805f times
    // 100 is 80.5 in float arithmetic, so it goes to the even 80.
    const std::pair<float, const char*> cases[] = {{0.125f, "12%"}, {0.375f, "38%"}, {0.5f, "50%"},
                                                   {1.0f, "100%"},  {0.805f, "80%"},  {0.0f, "0%"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(LoadingBarView::PercentText(value), text) << value;
    }
}

} // namespace
