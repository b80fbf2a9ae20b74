/*
 * Drives the UI controls with simulated pointer, keyboard and animation-event input and checks
 * their values, visuals and notifications. Each test builds a small widget tree under one shared
 * canvas, attaches listeners that append to local lists, then acts through the driver or the event
 * system. Comparing those lists with the control's own value separates changes that notify from
 * quiet ones. Methods called by name end in counters on a small component, which has to be
 * registered before a test looks it up.
 */
#include "UiTestScene.h"

#include "engine/core/Log.h"
#include "engine/serialize/NamedMethods.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/AnimatorUiAdapter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiAnimator.h"

namespace {

using namespace UiTest;
using namespace Engine::Ui;

// A screen behaviour whose methods a template or a clip can call by name: "Play" is registered with
// its type, the clip event is answered by the behaviour itself.
class ScreenMethods : public Engine::Scene::Component, public Engine::Serialize::INamedMethodTarget {
public:
    int Played = 0;
    int Hidden = 0;
    void Play() { ++Played; }
    // True means the name was handled here. "Play" gets false, so it can only be counted through
    // the method registered for the type.
    bool InvokeMethod(std::string_view method) override
    {
        if (method == "AnimationEventHideScreen") {
            ++Hidden;
            return true;
        }
        return false;
    }
};

// Gives each test a fresh "Main" canvas and the registered ScreenMethods type.
class ControlsTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        // The button's persistent call and the "Play" clip event both find the method through this
        // registration, so it has to precede the test bodies.
        Engine::Serialize::TypeRegistry::RegisterComponent<ScreenMethods>("ScreenMethods").Method("Play", &ScreenMethods::Play);
        canvas = &Canvas("Main");
    }

    // Null until SetUp has run; Widget and the tests dereference it without a check.
    GameObject* canvas = nullptr;

    // Makes a child of the canvas that can be clicked: the Image gives the pointer something to
    // hit, and the control added later receives the event.
    GameObject& Widget(const char* name, glm::vec2 size, glm::vec2 position = {0, 0})
    {
        auto& object = Rect(name, *canvas, size, position);
        object.AddComponent<Image>();
        return object;
    }
};


TEST_F(ControlsTest, TemplateHandlersSurviveRemovingTheRunTimeOnes)
{
    auto& object = Widget("Start", {200, 100});
    auto& button = object.AddComponent<Button>();
    auto& methods = object.AddComponent<ScreenMethods>();
    // Stored as object, type name and method name rather than as a closure. RemoveAllListeners
    // leaves it in place, which the counts below rely on.
    button.AddPersistentCall(object, "ScreenMethods", "Play");
    std::vector<std::string> calls;
    button.OnClick.AddListener([&] { calls.push_back("first"); });
    button.OnClick.AddListener([&] {
        // Swapping handlers inside a click (as a tutorial step does) leaves this click whole.
        button.OnClick.RemoveAllListeners();
        button.OnClick.AddListener([&] { calls.push_back("replacement"); });
        // Runs after this lambda has been removed from the listener list and still reads its
        // captures, so the event must keep the closure alive until the call returns.
        calls.push_back("swapper");
    });
    button.OnClick.AddListener([&] { calls.push_back("third"); });

    EXPECT_TRUE(driver.Click(object));
    EXPECT_EQ(methods.Played, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "swapper", "third"}));
    EXPECT_TRUE(driver.Click(object));
    EXPECT_EQ(methods.Played, 2);
    // The second click finds only the replacement, since the first click's swap dropped all three
    // original listeners.
    EXPECT_EQ(calls.back(), "replacement");
    button.OnClick.RemoveAllListeners();
    EXPECT_EQ(button.OnClick.ListenerCount(), 0u);
    EXPECT_EQ(button.OnClick.PersistentListenerCount(), 1u);
    EXPECT_TRUE(driver.Click(object));
    EXPECT_EQ(methods.Played, 3);

    button.SetInteractable(false);
    // Click reports that the touch landed on the object, not that a handler ran: a disabled button
    // still takes the touch, but Played stays at 3.
    EXPECT_TRUE(driver.Click(object));
    EXPECT_EQ(methods.Played, 3);

    Engine::Core::LogCapture log;
    EXPECT_FALSE(Engine::Serialize::NamedMethods::Send(object, "NoSuchMethod"));
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Warning, "NoSuchMethod"));
}

TEST_F(ControlsTest, AnimatorHookTriggersAndClipEventsByName)
{
    auto& screen = Widget("Screen", {200, 100});
    auto& methods = screen.AddComponent<ScreenMethods>();
    screen.AddComponent<RecordingUiAnimator>();
    // Looked up by interface, so code that triggers animations need not know which animator is
    // attached.
    IUiAnimator* animator = screen.GetComponent<IUiAnimator>();
    ASSERT_NE(animator, nullptr);
    animator->SetTrigger(IUiAnimator::HideTrigger);
    animator->SetAnimatorEnabled(false);
    auto& recording = *screen.GetComponent<RecordingUiAnimator>();
    EXPECT_EQ(recording.Triggers(), (std::vector<std::string>{"Hide"}));
    EXPECT_FALSE(animator->AnimatorEnabled());
    EXPECT_TRUE(recording.FireEvent("AnimationEventHideScreen"));
    EXPECT_EQ(methods.Hidden, 1);
    // A method registered with the component type is reached the same way, once.
    EXPECT_TRUE(recording.FireEvent("Play"));
    EXPECT_EQ(methods.Played, 1);

    // The engine's animator behind the same interface.
    auto& real = screen.AddComponent<Engine::Anim::Animator>();
    // The adapter holds a pointer to a component it does not own and has to notice when that
    // component is destroyed.
    AnimatorUiAdapter adapter(&real);
    adapter.SetAnimatorEnabled(false);
    EXPECT_FALSE(real.Enabled());
    adapter.SetAnimatorEnabled(true);
    EXPECT_TRUE(adapter.AnimatorEnabled());
    Engine::Scene::GameObject::Destroy(real);
    // Destruction takes effect at the end of the frame. After this the reference "real" is
    // dangling, so only the adapter may be used.
    SceneManager::RunEndOfFrame();
    EXPECT_FALSE(adapter.AnimatorEnabled());
    adapter.SetTrigger(IUiAnimator::ShowTrigger);  // a destroyed animator is ignored
}

TEST_F(ControlsTest, ToggleFlipsOnClickAndCanBeSetQuietly)
{
    auto& object = Widget("Sound", {100, 100});
    auto& check = Rect("Check", object, {50, 50}).AddComponent<Image>();
    auto& toggle = object.AddComponent<Toggle>();
    toggle.CheckGraphic = &check;
    std::vector<bool> heard;
    toggle.OnValueChanged.AddListener([&](bool on) { heard.push_back(on); });

    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(check.Enabled());
    EXPECT_TRUE(heard.empty());
    // Flips on to off, which is the single notification expected in the list below.
    driver.Click(object);
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(check.Enabled());
    toggle.SetIsOn(false);  // no change, no news
    EXPECT_EQ(heard, (std::vector<bool>{false}));
}

TEST_F(ControlsTest, SliderClampsFillsAndFollowsThePointer)
{
    auto& object = Rect("Volume", *canvas, {400, 40});
    auto& area = Rect("Fill Area", object, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    // The only graphic in the slider's tree. Without it the pointer would hit nothing and the drag
    // would never bubble up to the slider.
    area.AddComponent<Image>();
    auto& fill = Rect("Fill", area, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto& slider = object.AddComponent<Slider>();
    slider.FillRect = fill.GetRectTransform();
    slider.SetRange(0, 10);
    std::vector<float> heard;
    slider.OnValueChanged.AddListener([&](float v) { heard.push_back(v); });

    // 25 is clamped to the maximum 10, and the listener hears the clamped value.
    slider.SetValue(25);
    EXPECT_FLOAT_EQ(slider.Value(), 10);
    EXPECT_FLOAT_EQ(fill.GetRectTransform()->AnchorMax().x, 1.0f);
    slider.SetValueWithoutNotify(5);
    // The fill is sized through its right anchor, set to the normalized value: 5 in the range 0 to
    // 10 gives 0.5. A quiet change still updates it.
    EXPECT_FLOAT_EQ(fill.GetRectTransform()->AnchorMax().x, 0.5f);
    slider.WholeNumbers = true;
    // Press at a quarter of the track (x 760..1160), drag to three quarters.
    driver.DragAt({860, 540}, {200, 0});
    EXPECT_FLOAT_EQ(slider.Value(), 8);  // 7.5 rounds to a whole 8
    // The quiet 5 is absent, so the press comes second. The drag may add in-between values, so
    // only the first two entries are checked by position.
    EXPECT_EQ(heard.front(), 10);
    EXPECT_EQ(heard[1], 3);  // 2.5 rounds to 3 at the press
    // Follows the rounded value, 8 / 10, not the pointer's 0.75 along the track.
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.8f);
}

TEST_F(ControlsTest, DropdownShowsItsListAboveEverythingAndPicks)
{
    auto& object = Widget("Language", {300, 60}, {0, 200});
    auto& caption = Rect("Label", object, {300, 60}).AddComponent<Text>();
    auto& dropdown = object.AddComponent<Dropdown>();
    dropdown.CaptionText = &caption;
    dropdown.SetOptions({"English", "Deutsch", "Francais"});
    EXPECT_EQ(caption.GetText(), "English");
    std::vector<int> heard;
    dropdown.OnValueChanged.AddListener([&](int v) { heard.push_back(v); });
    // Something drawn later covers the spot where the list opens; the list still wins.
    Widget("Cover", {400, 400}, {0, -100});

    driver.Click(object);
    ASSERT_TRUE(dropdown.IsExpanded());
    auto* item = UiTestDriver::Find(*dropdown.List(), "Item 2: Francais");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(driver.Click(*item));
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(dropdown.Value(), 2);
    EXPECT_EQ(caption.GetText(), "Francais");
    EXPECT_EQ(heard, (std::vector<int>{2}));

    // Open again: a tap anywhere else closes the list without choosing, and reaches nothing under it.
    int coverClicks = 0;
    UiTestDriver::Get("Main/Cover").AddComponent<Button>().OnClick.AddListener([&] { ++coverClicks; });
    driver.Click(object);
    ASSERT_TRUE(dropdown.IsExpanded());
    driver.ClickAt({100, 100});
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(dropdown.Value(), 2);
    // This point is inside the cover, so the click gets through only if the closed list no longer
    // blocks touches.
    driver.ClickAt({960, 400});
    EXPECT_EQ(coverClicks, 1);
    SceneManager::RunEndOfFrame();
    EXPECT_EQ(UiTestDriver::Find("Main/Blocker"), nullptr);

    // There are three options, so index 7 is out of range and the value stays at 2.
    dropdown.SetValueWithoutNotify(7);
    EXPECT_EQ(dropdown.Value(), 2);
    dropdown.SetValue(0);
    EXPECT_EQ(heard.back(), 0);
}

TEST_F(ControlsTest, InputFieldTakesKeyboardTextWhileFocused)
{
    auto& object = Widget("Amount", {300, 60});
    auto& label = Rect("Text", object, {300, 60}).AddComponent<Text>();
    auto& field = object.AddComponent<InputField>();
    field.TextComponent = &label;
    field.Content = InputField::ContentType::IntegerNumber;
    field.CharacterLimit = 4;
    std::vector<std::string> ended;
    field.OnEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });

    ui.Events().SendText("5");
    EXPECT_EQ(field.GetText(), "");  // not focused yet
    driver.Click(object);
    EXPECT_TRUE(field.IsFocused());
    // The letter and the two-byte accented character are dropped, leaving -1234; the limit of 4
    // counts the minus sign, so the last digit is lost too. The literal is split because a hex
    // escape takes every hex digit after it and would swallow "34".
    ui.Events().SendText("-1a2\xC3\xA9" "34");
    EXPECT_EQ(field.GetText(), "-123");
    EXPECT_EQ(field.IntegerValue(), -123);
    EXPECT_EQ(label.GetText(), "-123");
    ui.Events().SendKey(UiKey::Backspace);
    EXPECT_EQ(field.IntegerValue(), -12);
    // A tap elsewhere ends the edit.
    driver.ClickAt({10, 10});
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"-12"}));
    // A lone minus sign is valid text while typing but holds no number, so it reads as 0.
    field.SetText("-");
    EXPECT_EQ(field.IntegerValue(), 0);
}

TEST_F(ControlsTest, ScrollViewDragsWithinItsContentAndSetsNormalizedPositions)
{
    auto& view = Widget("Scroll", {400, 300});
    view.AddComponent<RectMask>();
    // Content 400 x 900 anchored at the viewport's top.
    auto& content = Rect("Content", view, {0, 900}, {0, 0}, {0, 1}, {1, 1}, {0.5f, 1});
    content.AddComponent<Image>();
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.Content = content.GetRectTransform();

    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1.0f);  // at the top
    driver.DragAt({960, 540}, {0, 200});  // the content follows the finger up
    EXPECT_FLOAT_EQ(content.GetRectTransform()->AnchoredPosition().y, 200.0f);
    // The travel is content height less viewport height, 900 - 300 = 600, and 1 is the top, so
    // moving 200 leaves about 0.667.
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1.0f - 200.0f / 600.0f, 1e-5f);
    driver.DragAt({960, 540}, {0, 2000});  // clamped at the bottom
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.0f, 1e-5f);
    scroll.SetVerticalNormalizedPosition(1.0f);
    EXPECT_NEAR(content.GetRectTransform()->AnchoredPosition().y, 0.0f, 1e-4f);

    // Locked vertical scrolling: drags no longer move it.
    scroll.Vertical = false;
    // Starts from the top and drags in the direction that has room to scroll, so an unchanged
    // position comes from the lock and not from clamping.
    driver.DragAt({960, 540}, {0, 200});
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1.0f, 1e-5f);
}

} // namespace
