#include "UiTestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace {

using namespace UiTest;
using namespace Engine::Ui;

// Records every pointer event it gets, with positions and deltas.
class Recorder : public Engine::Scene::Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    std::vector<std::string> Events;
    std::vector<glm::vec2> Deltas;
    glm::vec2 LastPosition{0.0f};

    void OnPointerDown(PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(PointerEventData& d) override { Note("click", d); }
    void OnPointerEnter(PointerEventData& d) override { Note("enter", d); }
    void OnPointerExit(PointerEventData& d) override { Note("exit", d); }
    void OnBeginDrag(PointerEventData& d) override { Note("begin", d); }
    void OnDrag(PointerEventData& d) override
    {
        Note("drag", d);
        Deltas.push_back(d.Delta);
    }
    void OnEndDrag(PointerEventData& d) override { Note("end", d); }

private:
    void Note(const char* what, const PointerEventData& d)
    {
        Events.emplace_back(what);
        LastPosition = d.Position;
    }
};

class EventSystemTest : public UiFixture {
protected:
    // A screen with a 300 x 100 button at the centre and a click counter on it.
    GameObject& ButtonScene(int& clicks)
    {
        auto& canvas = Canvas("Main");
        auto& button = Rect("Play", canvas, {300, 100});
        button.AddComponent<Image>();
        button.AddComponent<Button>().OnClick.AddListener([&clicks] { ++clicks; });
        return canvas;
    }
};

TEST_F(EventSystemTest, FullScreenBlockerStopsClicksUntilItsGroupStopsBlocking)
{
    int clicks = 0;
    auto& canvas = ButtonScene(clicks);
    EXPECT_TRUE(driver.Click("Main/Play"));
    EXPECT_EQ(clicks, 1);

    auto& blocker = FullScreen("Blocker", canvas);  // later sibling: drawn above the button
    blocker.AddComponent<Image>().Color = {0, 0, 0, 0.5f};
    auto& group = blocker.AddComponent<CanvasGroup>();
    EXPECT_FALSE(driver.Click("Main/Play"));
    EXPECT_EQ(clicks, 1);

    group.BlocksRaycasts = false;
    EXPECT_TRUE(driver.Click("Main/Play"));
    EXPECT_EQ(clicks, 2);

    // An invisible blocker still blocks; one that is not a raycast target does not.
    group.BlocksRaycasts = true;
    group.Alpha = 0.0f;
    EXPECT_FALSE(driver.Click("Main/Play"));
    blocker.GetComponent<Image>()->RaycastTarget = false;
    EXPECT_TRUE(driver.Click("Main/Play"));
    EXPECT_EQ(clicks, 3);
}

TEST_F(EventSystemTest, LiftedNestedCanvasTakesClicksAboveTheFade)
{
    int clicks = 0;
    auto& screen = ButtonScene(clicks);
    auto& play = *UiTestDriver::Find(screen, "Play");
    // The fade lives on a canvas of its own, sorted above the screen.
    auto& overlay = Canvas("Overlay", 10);
    FullScreen("Fade", overlay).AddComponent<Image>().Color = {0, 0, 0, 0.7f};
    EXPECT_FALSE(driver.Click(play));
    EXPECT_EQ(clicks, 0);

    // Lifting: a nested canvas on the button, sorted above the fade.
    auto& lift = play.AddComponent<Engine::Ui::Canvas>();
    lift.OverrideSorting = true;
    lift.SortingOrder = 20;
    EXPECT_TRUE(driver.Click(play));
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(*driver.DrawOrderOf(play), *driver.DrawOrderOf(UiTestDriver::Get("Overlay/Fade")));
    // With its touch receiver switched off the lifted button is shown but not played: the touch falls
    // through to the fade below it.
    auto& receiver = play.AddComponent<GraphicRaycaster>();
    receiver.SetEnabled(false);
    EXPECT_EQ(driver.ClickAt(*driver.CenterOf(play)), &UiTestDriver::Get("Overlay/Fade"));
    EXPECT_EQ(clicks, 1);
    receiver.SetEnabled(true);

    // Removed at run time, the button falls back under the fade.
    Engine::Scene::GameObject::Destroy(lift);
    SceneManager::RunEndOfFrame();
    EXPECT_FALSE(driver.Click(play));
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(*driver.DrawOrderOf(play), *driver.DrawOrderOf(UiTestDriver::Get("Overlay/Fade")));
}

TEST_F(EventSystemTest, CanvasSortingAndSiblingOrderDecideWhatIsOnTop)
{
    auto& low = Canvas("Low", 5);
    auto& high = Canvas("High", 1);  // made later but sorted lower
    auto& a = Rect("A", low, {200, 200});
    a.AddComponent<Image>();
    auto& b = Rect("B", high, {200, 200});
    b.AddComponent<Image>();
    EXPECT_EQ(driver.ClickAt({960, 540}), &a);
    low.GetComponent<Engine::Ui::Canvas>()->SortingOrder = 0;
    EXPECT_EQ(driver.ClickAt({960, 540}), &b);

    // Within a canvas the later sibling covers the earlier; moving it first uncovers the other.
    auto& c = Rect("C", high, {200, 200});
    c.AddComponent<Image>();
    EXPECT_EQ(driver.ClickAt({960, 540}), &c);
    c.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(driver.ClickAt({960, 540}), &b);

    // Inactive objects and disabled images neither draw nor take touches; tests still find them.
    b.SetActive(false);
    EXPECT_EQ(UiTestDriver::Find("High/B"), nullptr);
    EXPECT_EQ(UiTestDriver::Find("High/B", true), &b);
    EXPECT_FALSE(UiTestDriver::IsActive(b));
    EXPECT_EQ(driver.ClickAt({960, 540}), &c);
    c.GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(driver.ClickAt({960, 540}), &a);
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlerAndClickNeedsTheSameTarget)
{
    auto& canvas = Canvas("Main");
    auto& panel = Rect("Panel", canvas, {800, 400});
    auto& recorder = panel.AddComponent<Recorder>();
    auto& icon = Rect("Icon", panel, {100, 100}, {-200, 0});
    icon.AddComponent<Image>();
    auto& label = Rect("Label", icon, {100, 40});
    label.AddComponent<Text>().SetText("x");  // texts take no touches by default

    driver.Press({760, 540});
    driver.Release();
    driver.Lift();
    EXPECT_EQ(recorder.Events, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));

    // Down on the icon, up outside the panel: no click.
    recorder.Events.clear();
    driver.Press({760, 540});
    driver.MoveTo({1800, 100});
    driver.Release();
    driver.Lift();
    EXPECT_EQ(recorder.Events, (std::vector<std::string>{"enter", "down", "exit", "begin", "drag", "up", "end"}));

    // Nothing under the pointer: nothing happens, and the UI is not under it.
    recorder.Events.clear();
    driver.Press({10, 10});
    EXPECT_FALSE(ui.Events().IsPointerOverUi());
    driver.Release();
    driver.Lift();
    EXPECT_TRUE(recorder.Events.empty());
}

TEST_F(EventSystemTest, DragsDeliverDeltasInScreenPixels)
{
    // A half-size window: the canvas scales by 0.5, pointer deltas stay in pixels.
    ui.SetScreenSize({960, 540});
    auto& canvas = Canvas("Main");
    auto& pad = Rect("Pad", canvas, {400, 400});
    pad.AddComponent<Image>();
    auto& recorder = pad.AddComponent<Recorder>();

    driver.Press({480, 270});
    driver.MoveTo({484, 270});  // under the threshold: no drag yet
    driver.MoveTo({500, 270});
    driver.MoveTo({500, 300});
    driver.Release();
    driver.Lift();
    EXPECT_EQ(recorder.Events,
              (std::vector<std::string>{"enter", "down", "begin", "drag", "drag", "up", "click", "end", "exit"}));
    ASSERT_EQ(recorder.Deltas.size(), 2u);
    EXPECT_EQ(recorder.Deltas[0], glm::vec2(16, 0));
    EXPECT_EQ(recorder.Deltas[1], glm::vec2(0, 30));
    EXPECT_EQ(recorder.LastPosition, glm::vec2(500, 300));
}

TEST_F(EventSystemTest, DragTakenByAParentCancelsTheButtonPress)
{
    int clicks = 0;
    auto& canvas = Canvas("Main");
    auto& list = Rect("List", canvas, {600, 600});
    list.AddComponent<Image>();
    auto& recorder = list.AddComponent<Recorder>();
    auto& item = Rect("Item", list, {300, 100});
    item.AddComponent<Image>();
    item.AddComponent<Button>().OnClick.AddListener([&] { ++clicks; });

    driver.DragAt({960, 540}, {0, 40});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(recorder.Deltas.size(), 4u);
    driver.ClickAt({960, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, MasksClipTouchesAndPointerOverFollowsTheHit)
{
    auto& canvas = Canvas("Main");
    auto& viewport = Rect("Viewport", canvas, {400, 200});
    viewport.AddComponent<RectMask>();
    auto& tall = Rect("Tall", viewport, {400, 1000});
    tall.AddComponent<Image>();
    // Inside the viewport the child is hit; above it (still on the child) nothing is.
    EXPECT_EQ(driver.ClickAt({960, 540}), &tall);
    EXPECT_EQ(driver.ClickAt({960, 900}), nullptr);

    driver.Press({960, 540});
    EXPECT_TRUE(ui.Events().IsPointerOver(viewport));
    EXPECT_TRUE(ui.Events().IsPointerOver(tall));
    EXPECT_TRUE(ui.Events().IsPointerOverUi());
    driver.Release();
    driver.Lift();
    EXPECT_FALSE(ui.Events().IsPointerOver(viewport));
}

TEST_F(EventSystemTest, NonInteractableGroupSilencesButtonsButStillBlocks)
{
    int clicks = 0;
    auto& canvas = ButtonScene(clicks);
    auto& group = canvas.AddComponent<CanvasGroup>();
    group.Interactable = false;
    auto& play = UiTestDriver::Get("Main/Play");
    EXPECT_TRUE(driver.Click(play));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(UiTestDriver::IsInteractable(play));
    EXPECT_EQ(play.GetComponent<Button>()->CurrentState(), Selectable::State::Disabled);

    // A group lower down that ignores its parents brings the button back.
    auto& own = play.AddComponent<CanvasGroup>();
    own.IgnoreParentGroups = true;
    EXPECT_TRUE(driver.Click(play));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, TapInsideOneFrameStillClicks)
{
    int clicks = 0;
    ButtonScene(clicks);
    const PointerState tap{3, {960, 540}, false, true};
    ui.Events().Process(std::span<const PointerState>(&tap, 1));
    EXPECT_EQ(clicks, 1);
    // The same finger hovering without a new tap does nothing more.
    const PointerState still{3, {960, 540}, false, false};
    ui.Events().Process(std::span<const PointerState>(&still, 1));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, DestroyedTargetsMidGestureAreSkipped)
{
    auto& canvas = Canvas("Main");
    auto& pad = Rect("Pad", canvas, {400, 400});
    pad.AddComponent<Image>();
    pad.AddComponent<Recorder>();
    driver.Press({960, 540});
    driver.MoveTo({1000, 540});
    GameObject::Destroy(pad);
    SceneManager::RunEndOfFrame();
    driver.MoveTo({1100, 540});
    driver.Release();
    driver.Lift();
    EXPECT_FALSE(ui.Events().IsPointerOverUi());
}

} // namespace
