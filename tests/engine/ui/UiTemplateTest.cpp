/*
 * Takes one popup from stored JSON to a played screen: the text is parsed, built as a template,
 * instantiated into the scene, then examined and clicked through the fixture's driver. The
 * component types are registered in SetUp, ahead of the build that looks them up by their "type"
 * strings. A local Localization serves as the current one for the whole test. Expectations go from
 * loaded values to layout, input and slider state, and end with the live tree written back to
 * JSON.
 */
#include "UiTestScene.h"

#include "engine/serialize/Instantiate.h"
#include "engine/serialize/ObjectTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localization.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

namespace {

using namespace UiTest;
using namespace Engine::Ui;
using Engine::Serialize::BuildOptions;
using Engine::Serialize::ObjectTree;

// A popup as content would store it: a fade, a panel with a bound close button and a volume slider.
const char* PopupTemplate = R"({
  "name": "PausePopup", "rect": true,
  "components": [{"type": "Canvas", "SortingOrder": 5}, {"type": "CanvasGroup", "Alpha": 0.5}],
  "children": [
    {"name": "Fade", "rect": true, "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
     "components": [{"type": "Image", "Color": "#00000080"}]},
    {"name": "Panel", "rect": true, "sizeDelta": [600, 400],
     "children": [
       {"name": "Close", "rect": true, "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [80, 80],
        "components": [{"type": "Image", "Sprite": "Sprites/UI/Close"},
                       {"type": "Button", "OnClick": [{"target": "Panel/Title", "component": "Text", "method": "SetText", "argument": "closed"}]}]},
       {"name": "Title", "rect": true, "sizeDelta": [400, 60],
        "components": [{"type": "Text", "Text": "<b>Pause</b>", "Font": "Fonts/Thai", "Alignment": "MiddleCenter", "RaycastTarget": false},
                       {"type": "LocalizedText", "Term": "Pause/Title"}]},
       {"name": "Volume", "rect": true, "anchoredPosition": [0, -100], "sizeDelta": [400, 40],
        "components": [{"type": "Image"}, {"type": "Slider", "MaxValue": 10, "Value": 4, "FillRect": "Panel/Volume/Fill"}],
        "children": [{"name": "Fill", "rect": true, "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]}
     ]}
  ]
})";

class UiTemplateTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        RegisterUiTypes();
    }
};

TEST_F(UiTemplateTest, ScreensLoadFromTemplatesAndPlayThroughTheDriver)
{
    Localization localization;
    localization.AddLanguage({"English", "en-US"}, {{"Pause/Title", "Paused"}});
    // The current localization is held as a pointer to this local, so it is cleared again at the
    // end of the test, before the local goes out of scope.
    Localization::SetCurrent(&localization);

    BuildOptions options;
    options.File = "UI/Popups/PausePopup.json";
    options.AsTemplate = true;
    auto built = ObjectTree::BuildTemplate(nlohmann::json::parse(PopupTemplate), options);
    // ASSERT leaves the test here on a failed build, so Roots.front() below is not reached with
    // errors pending.
    ASSERT_TRUE(built.Ok()) << built.Errors.front();
    auto& popup = Engine::Serialize::Instantiate(*built.Roots.front());

    // The type is fully qualified because the fixture's Canvas method hides the plain name inside
    // the test body.
    EXPECT_EQ(popup.GetComponent<Engine::Ui::Canvas>()->SortingOrder, 5);
    // Panel has no CanvasGroup of its own; the 0.5 comes down from the popup's root.
    EXPECT_FLOAT_EQ(UiTestDriver::AlphaOf(UiTestDriver::Get("PausePopup/Panel")), 0.5f);
    auto& title = UiTestDriver::Get("PausePopup/Panel/Title");
    // The stored text is "<b>Pause</b>", but the LocalizedText beside it looks up "Pause/Title"
    // and puts "Paused" in its place.
    EXPECT_EQ(UiTestDriver::TextOf(title), "Paused");
    EXPECT_EQ(title.GetComponent<Text>()->Alignment, TextAlignment::MiddleCenter);
    EXPECT_EQ(title.GetComponent<Text>()->Font->Address, "Fonts/Thai");
    auto& close = UiTestDriver::Get("PausePopup/Panel/Close");
    EXPECT_EQ(close.GetComponent<Image>()->Sprite.Address, "Sprites/UI/Close");
    // The 600 x 400 panel is centred on (960, 540), so its upper right corner is at (1260, 740).
    // The button's anchors and pivot are all (1, 1), which pins its own corner there; taking off
    // its size of 80 gives the lower corner (1180, 660).
    EXPECT_EQ(*ui.ScreenRectOf(close), (UiRect{960 + 300 - 80, 540 + 200 - 80, 80, 80}));

    // The close button's stored call reaches the title; the fade under the panel takes stray taps.
    EXPECT_TRUE(driver.Click(close));
    EXPECT_EQ(title.GetComponent<Text>()->GetText(), "closed");
    // The panel covers x 660 to 1260 and y 340 to 740, so (100, 100) misses it and lands on the
    // stretched fade.
    auto* fadeHit = driver.ClickAt({100, 100});
    EXPECT_EQ(fadeHit, UiTestDriver::Find(popup, "Fade"));

    auto* slider = UiTestDriver::Get("PausePopup/Panel/Volume").GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->Value(), 4.0f);
    // A value of 4 out of 10 moves the fill's right anchor to 0.4, over the 1 stored in the
    // template.
    EXPECT_FLOAT_EQ(UiTestDriver::Get("PausePopup/Panel/Volume/Fill").GetRectTransform()->AnchorMax().x, 0.4f);

    // What a template stores, it writes back.
    const auto written = ObjectTree::WriteTree(popup);
    EXPECT_EQ(written["components"][0]["type"], "Canvas");
    // The indices lead to Panel, then Title, then its Text; the font comes back as its address,
    // not as the loaded object.
    EXPECT_EQ(written["children"][1]["children"][1]["components"][0]["Font"], "Fonts/Thai");
    Localization::SetCurrent(nullptr);
}

} // namespace
