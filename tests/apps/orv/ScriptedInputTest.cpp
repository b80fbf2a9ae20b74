// A script's fingers on a small screen: taps in their frames, a held press, a drag pushed one way and held,
// waits that start the frames of what follows, and a real pointer kept alongside.
#include "apps/orv/ScriptedInput.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "tests/engine/ui/UiTestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace UiTest;
using namespace Engine::Ui;
using Orv::App::InputScript;
using Orv::App::ScriptedInput;

// A drag area that notes what it gets, frame by frame.
class Pad : public Engine::Scene::Component, public IPointerDownHandler, public IDragHandler, public IEndDragHandler {
public:
    std::vector<std::string> Events;
    glm::vec2 Pushed{0.0f};
    bool Down = false;

    void OnPointerDown(PointerEventData&) override
    {
        Events.push_back("down");
        Down = true;
    }
    void OnDrag(PointerEventData& data) override { Pushed += data.Delta; }
    void OnEndDrag(PointerEventData&) override
    {
        Events.push_back("end");
        Down = false;
    }
};

class ScriptedInputTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        auto& canvas = Canvas("Screen");
        auto& play = Rect("Play", canvas, {200, 100}, {400, 0});
        play.AddComponent<Image>();
        play.AddComponent<Button>().OnClick.AddListener([this] { clicks.push_back(frame); });
        auto& pad = Rect("Pad", canvas, {400, 400}, {-400, 0});
        pad.AddComponent<Image>();
        this->pad = &pad.AddComponent<Pad>();
    }

    InputScript Script(const std::string& text)
    {
        InputScript script;
        const auto error = script.AddText(text, "test");
        EXPECT_FALSE(error.has_value()) << *error;
        return script;
    }
    // Frames as the game runs them: the script first, then the UI's events.
    void Run(ScriptedInput& input, std::int64_t frames)
    {
        for (std::int64_t end = frame + frames; frame < end; ++frame) {
            input.Advance(frame);
            ui.Events().Process();
        }
    }

    std::vector<std::int64_t> clicks;
    std::int64_t frame = 0;
    Pad* pad = nullptr;
};

TEST_F(ScriptedInputTest, TapsHoldsAndDragsActInTheirFramesBesideTheRealPointer)
{
    ManualPointerSource mouse;
    ScriptedInput input(Script("tap Screen/Play @ 2\n"
                               "tap Screen/Play @ 10-16/3\n"
                               "drag Screen/Pad 0,80 @ 20-30\n"
                               "tap Screen/Gone @ 3\n"),
                        ui, &mouse);
    ui.Events().SetPointerSource(&input);
    mouse.Set(0, {5.0f, 5.0f}, false);  // the player's mouse, hovering in a corner

    Run(input, 20);
    EXPECT_EQ(clicks, (std::vector<std::int64_t>{2, 10, 13, 16}));
    EXPECT_EQ(input.Missed(), 1) << "nothing at Screen/Gone";

    Run(input, 1);
    EXPECT_TRUE(pad->Down) << "pressed in frame 20";
    Run(input, 5);
    EXPECT_EQ(pad->Pushed, glm::vec2(0.0f, 80.0f)) << "moved to its place within four frames";
    std::vector<PointerState> read;
    input.Read(read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Id, 0) << "the mouse comes first, as its source reports it";
    EXPECT_EQ(read[1].Id, ScriptedInput::FirstPointerId + 2);
    EXPECT_TRUE(read[1].Down);

    Run(input, 5);  // frames 26-30: held, then lifted in 30
    EXPECT_EQ(pad->Events, (std::vector<std::string>{"down", "end"}));
    EXPECT_EQ(pad->Pushed, glm::vec2(0.0f, 80.0f)) << "held still";
    Run(input, 1);
    input.Read(read);
    EXPECT_EQ(read.size(), 1u) << "the finger is gone once lifted";

    // A mouse click still lands while the script plays.
    mouse.Set(0, *driver.CenterOf(UiTestDriver::Get("Screen/Play")), true);
    Run(input, 1);
    mouse.Set(0, *driver.CenterOf(UiTestDriver::Get("Screen/Play")), false);
    Run(input, 1);
    EXPECT_EQ(clicks.size(), 5u);
    EXPECT_EQ(input.Unfinished(), std::nullopt);
}

TEST_F(ScriptedInputTest, StepsAfterAWaitCountFromTheFrameItsObjectCame)
{
    auto& popup = Rect("Popup", UiTestDriver::Get("Screen"), {100, 100}, {0, 300});
    popup.AddComponent<Image>();
    popup.SetActive(false);
    ScriptedInput input(Script("hold Screen/Play @ 1-3\n"
                               "wait Screen/Popup\n"
                               "tap Screen/Play @ 4\n"
                               "shot win.png @ 5\n"
                               "quit @ 6\n"
                               "wait Screen/Play @ 3\n"
                               "wait Screen/Never\n"),
                        ui, nullptr);
    ui.Events().SetPointerSource(&input);
    Run(input, 3);
    EXPECT_TRUE(clicks.empty()) << "a hold clicks on its release, in frame 3";
    Run(input, 7);
    EXPECT_EQ(clicks, (std::vector<std::int64_t>{3}));

    popup.SetActive(true);  // comes in frame 10
    Run(input, 4);
    EXPECT_EQ(clicks, (std::vector<std::int64_t>{3})) << "four frames after the popup came: frame 14";
    Run(input, 1);
    EXPECT_EQ(clicks, (std::vector<std::int64_t>{3, 14}));
    EXPECT_TRUE(input.DueShots().empty());
    Run(input, 1);
    EXPECT_EQ(input.DueShots(), (std::vector<std::string>{"win.png"})) << "frame 15";
    EXPECT_FALSE(input.QuitDue());
    Run(input, 1);
    EXPECT_TRUE(input.DueShots().empty());
    EXPECT_TRUE(input.QuitDue()) << "frame 16";
    ASSERT_TRUE(input.Unfinished().has_value());
    // Play was there all along, looked for from frame 3 of the popup's part: that part began in frame 13.
    EXPECT_NE(input.Unfinished()->find("waited for Screen/Never from frame 13"), std::string::npos) << *input.Unfinished();
}

} // namespace
