/*
 * Tests localized labels in a live scene, and pointer input driven by the application's frame
 * loop. The fixture publishes its own Localization as the current one, and the labels pick up
 * their terms and later language changes from it. The last test needs no translation: it attaches
 * a second UiSystem to an application loop and steps it by hand.
 */
#include "UiTestScene.h"

#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"

namespace {

using namespace UiTest;
using namespace Engine::Ui;

class LocalizedTextTest : public UiFixture {
protected:
    Localization localization;

    void SetUp() override
    {
        UiFixture::SetUp();
        localization.AddLanguage({"English", "en-US"}, {{"Level", "Level {0}"}, {"Play", "Play"}});
        localization.AddLanguage({"Deutsch", "de-DE"}, {{"Level", "Stufe {0}"}, {"Play", "Spielen"}});
        Localization::SetCurrent(&localization);
    }
    void TearDown() override
    {
        // The base teardown runs while the localization is still current. The pointer is cleared
        // afterwards, so it can't outlive the fixture member it refers to.
        UiFixture::TearDown();
        Localization::SetCurrent(nullptr);
    }
};

TEST_F(LocalizedTextTest, LabelsFollowTheLanguage)
{
    auto& canvas = Canvas("Main");
    auto& label = Rect("Caption", canvas, {300, 60});
    label.AddComponent<Text>();
    auto& localized = label.AddComponent<LocalizedText>();
    localized.SetTerm("Level");
    // The argument fills {0}, and it must survive the language switch: "Level 7" becomes "Stufe
    // 7".
    localized.SetArguments({"7"});
    auto& play = Rect("Play", canvas, {300, 60});
    play.AddComponent<Text>();
    play.AddComponent<LocalizedText>().SetTerm("Play");
    EXPECT_EQ(UiTestDriver::TextOf(label), "Level 7");
    EXPECT_EQ(UiTestDriver::TextOf(play), "Play");

    localization.SetCurrentLanguage("Deutsch", "de-DE");
    EXPECT_EQ(UiTestDriver::TextOf(label), "Stufe 7");
    EXPECT_EQ(UiTestDriver::TextOf(play), "Spielen");

    // A label that is switched off misses the change and catches up when it is shown again.
    play.SetActive(false);
    localization.SetCurrentLanguageByCode("en-US");
    // Still German, because the inactive label did not hear about the switch to English.
    EXPECT_EQ(play.GetComponent<Text>()->GetText(), "Spielen");
    play.SetActive(true);
    EXPECT_EQ(UiTestDriver::TextOf(play), "Play");

    // A destroyed label leaves no listener behind.
    GameObject::Destroy(label);
    // Destruction is completed at the end of the frame, so this has to run before the next
    // language switch.
    SceneManager::RunEndOfFrame();
    localization.SetCurrentLanguageByCode("de-DE");
    EXPECT_EQ(UiTestDriver::TextOf(play), "Spielen");
}

TEST_F(LocalizedTextTest, FrameLoopFeedsPointersInTheUiEventsPhase)
{
    Engine::App::Application app(std::make_unique<Engine::App::HeadlessBackend>());
    UiSystem attached;
    attached.SetScreenSize({1920, 1080});
    attached.Attach(app.Loop());
    ManualPointerSource pointer;
    attached.Events().SetPointerSource(&pointer);
    auto& canvas = Canvas("Main");
    auto& button = Rect("Go", canvas, {200, 100});
    button.AddComponent<Image>();
    int clicks = 0;
    button.AddComponent<Button>().OnClick.AddListener([&] { ++clicks; });

    // The button is centred on the 1920 x 1080 screen, so 960, 540 hits its middle. Press and
    // release each get their own Step, and the pair makes one click.
    pointer.Set(0, {960, 540}, true);
    app.Step();
    pointer.Set(0, {960, 540}, false);
    app.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(attached.DrawList().Items.empty());
    attached.Detach();
}

} // namespace
