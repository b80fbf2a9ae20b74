// The UI keeps its layout and draw list between frames and redoes only what a change made stale. The
// rule checked here: after any change and a Rebuild, the kept list is exactly the list a build from
// scratch makes.

#include "UiTestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"

#include <algorithm>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace UiTest;
using namespace Engine::Ui;

std::string Describe(const UiDrawList& list)
{
    std::ostringstream out;
    for (const auto& layer : list.Layers) {
        out << "layer " << layer.SortingOrder << " " << layer.Sequence << " [" << layer.FirstItem << "+"
            << layer.ItemCount << "] touches " << layer.TakesTouches << "\n";
    }
    for (const auto& item : list.Items) {
        out << item.Object->Name() << " kind " << static_cast<int>(item.Kind) << " layer " << item.Layer << " rect "
            << item.Rect.X << "," << item.Rect.Y << "," << item.Rect.Width << "," << item.Rect.Height << " scale "
            << item.Scale.x << " colour " << item.Color.x << "," << item.Color.y << "," << item.Color.z << ","
            << item.Color.w << " clip " << item.Clipped << " " << item.Clip.X << "," << item.Clip.Y << ","
            << item.Clip.Width << "," << item.Clip.Height << " target " << item.RaycastTarget << " blocks "
            << item.BlocksRaycasts << " interactable " << item.Interactable << " outline " << item.HasOutline << " "
            << item.OutlineColor.w << " " << item.OutlineDistance.x << " font " << item.FontSize << "\n";
    }
    return out.str();
}

class KeptLayoutTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        auto& canvas = Canvas("Main");
        auto& panel = Rect("Panel", canvas, {400, 200}, {-300, 100});
        panel.AddComponent<Image>();
        panel.AddComponent<CanvasGroup>();
        auto& label = FullScreen("Label", panel);
        auto& text = label.AddComponent<Text>();
        text.BestFit = true;
        text.MinSize = 8.0f;
        text.MaxSize = 60.0f;
        text.SetText("Go");
        auto& icon = Rect("Icon", panel, {32, 32}, {0, 0}, {1, 1}, {1, 1}, {1, 1});
        icon.AddComponent<Image>();
        icon.AddComponent<Outline>();

        auto& row = Rect("Row", canvas, {600, 100}, {0, -300});
        row.AddComponent<HorizontalLayoutGroup>().Spacing = 10.0f;
        for (const char* name : {"A", "B", "C"}) {
            Rect(name, row, {100, 80}).AddComponent<Image>();
        }

        auto& clip = Rect("Clip", canvas, {100, 100}, {500, 0});
        clip.AddComponent<RectMask>();
        Rect("Inside", clip, {300, 50}).AddComponent<Image>();

        popup = &Rect("Popup", canvas, {300, 300}, {300, 200});
        ok = &Rect("Ok", *popup, {200, 80});
        ok->AddComponent<Button>();
        ok->AddComponent<Image>();
        popup->SetActive(false);

        auto& lifted = Rect("Lifted", canvas, {50, 50}, {-600, -400});
        auto& nested = lifted.AddComponent<Engine::Ui::Canvas>();
        nested.OverrideSorting = true;
        nested.SortingOrder = 5;
        Rect("Badge", lifted, {20, 20}).AddComponent<Image>();
        ui.Rebuild();
    }

    // The list as kept, and the list a build from scratch makes of the same tree.
    void ExpectSameAsAFreshBuild(const char* after)
    {
        ui.Rebuild();
        const std::string kept = Describe(ui.DrawList());
        ui.Invalidate();
        ui.Rebuild();
        EXPECT_EQ(kept, Describe(ui.DrawList())) << "after: " << after;
    }

    static RectTransform& RectOf(const char* path) { return *UiTestDriver::Get(path).GetRectTransform(); }

    GameObject* popup = nullptr;  // closed
    GameObject* ok = nullptr;     // its button
};

TEST_F(KeptLayoutTest, EveryChangeLeavesTheListABuildFromScratchWouldMake)
{
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a moved panel", [] { RectOf("Main/Panel").SetAnchoredPosition({-250, 50}); }},
        {"a resized panel (its stretched label fits again)", [] { RectOf("Main/Panel").SetSizeDelta({200, 60}); }},
        {"a longer text", [] { UiTestDriver::Get("Main/Panel/Label").GetComponent<Text>()->SetText("Go further"); }},
        {"a colour", [] { UiTestDriver::Get("Main/Panel/Icon").GetComponent<Image>()->Color = {1, 0, 0, 1}; }},
        {"a fade", [] { UiTestDriver::Get("Main/Panel").GetComponent<CanvasGroup>()->Alpha = 0.25f; }},
        {"a group that stops blocking", [] { UiTestDriver::Get("Main/Panel").GetComponent<CanvasGroup>()->BlocksRaycasts = false; }},
        {"an outline", [] { UiTestDriver::Get("Main/Panel/Icon").GetComponent<Outline>()->Distance = {3, -3}; }},
        {"a wider child in a row", [] { RectOf("Main/Row/B").SetSizeDelta({180, 80}); }},
        {"a row's spacing", [] { UiTestDriver::Get("Main/Row").GetComponent<HorizontalLayoutGroup>()->Spacing = 30.0f; }},
        // The first child's colour is filled before the row is arranged again for its sibling.
        {"a colour in a row and a wider child after it", [] {
             UiTestDriver::Get("Main/Row/A").GetComponent<Image>()->Color = {0, 1, 0, 1};
             RectOf("Main/Row/B").SetSizeDelta({150, 80});
         }},
        // A move in the same frame as a change of looks: what it shows is read again, not only where it is.
        {"a colour and a move of one object", [] {
             UiTestDriver::Get("Main/Panel/Icon").GetComponent<Image>()->Color = {0, 0, 1, 1};
             RectOf("Main/Panel/Icon").SetAnchoredPosition({-10, -10});
         }},
        {"a move and then an outline of one object", [] {
             RectOf("Main/Panel/Icon").SetAnchoredPosition({-20, -20});
             UiTestDriver::Get("Main/Panel/Icon").GetComponent<Outline>()->Color = {1, 1, 0, 1};
         }},
        {"a moved text with a new font size", [] {
             auto& label = UiTestDriver::Get("Main/Panel/Label");
             label.GetComponent<Text>()->BestFit = false;
             label.GetComponent<Text>()->FontSize = 20.0f;
             RectOf("Main/Panel/Label").SetAnchoredPosition({5, 5});
         }},
        {"a moved mask", [] { RectOf("Main/Clip").SetAnchoredPosition({450, 20}); }},
        {"a moved child in a mask and a moved sibling", [] {
             RectOf("Main/Clip/Inside").SetAnchoredPosition({10, 10});
             RectOf("Main/Row").SetAnchoredPosition({0, -250});
         }},
        {"a scaled canvas child", [] { RectOf("Main/Lifted").SetLocalScale({2, 2, 1}); }},
        {"a graphic that stops taking touches", [] { UiTestDriver::Get("Main/Row/A").GetComponent<Image>()->RaycastTarget = false; }},
        {"an opened popup", [this] { popup->SetActive(true); }},
        {"a new sibling order", [] { RectOf("Main/Row/C").SetAsFirstSibling(); }},
        {"a switched-off graphic", [] { UiTestDriver::Get("Main/Row/B").GetComponent<Image>()->SetEnabled(false); }},
        {"a nested canvas's sorting", [] { UiTestDriver::Get("Main/Lifted").GetComponent<Engine::Ui::Canvas>()->SortingOrder = -1; }},
        {"a reference resolution", [] { UiTestDriver::Get("Main").GetComponent<Engine::Ui::Canvas>()->Scaler.ReferenceResolution = {1280, 720}; }},
        {"a new object", [] { Rect("Late", UiTestDriver::Get("Main/Panel"), {10, 10}).AddComponent<Image>(); }},
        {"a destroyed object", [] { GameObject::Destroy(UiTestDriver::Get("Main/Row/A")); }},
        {"a re-parented object", [] { RectOf("Main/Panel/Icon").SetParent(&RectOf("Main/Row"), false); }},
        {"a window of another size", [this] { ui.SetScreenSize({1280, 1024}); }},
    };
    for (const auto& c : cases) {
        c.change();
        ExpectSameAsAFreshBuild(c.what);
    }
}

// Shape changes below the canvas redo only the subtrees they touch and copy the rest; several in one
// frame, and other changes noted around them, must still add up to a build from scratch.
TEST_F(KeptLayoutTest, ShapeChangesInOneFrameLeaveTheListABuildFromScratchWouldMake)
{
    auto& world = GameObject::Create("World");  // a 3D object, outside every canvas
    GameObject* dot = nullptr;
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a popup opened while a sibling moves and a colour changes", [this] {
             RectOf("Main/Clip").SetAnchoredPosition({400, 40});
             popup->SetActive(true);
             UiTestDriver::Get("Main/Panel/Icon").GetComponent<Image>()->Color = {0, 1, 0, 1};
         }},
        // Moves and looks noted in a frame whose shape changes below a panel (no own layer, so the list
        // is merged rather than built again).
        {"a moved panel that gains a child while its icon is recoloured", [&dot] {
             RectOf("Main/Panel").SetAnchoredPosition({-260, 80});
             dot = &Rect("Dot", UiTestDriver::Get("Main/Panel"), {6, 6}, {20, 0});
             dot->AddComponent<Image>();
             UiTestDriver::Get("Main/Panel/Icon").GetComponent<Image>()->Color = {1, 0, 1, 1};
         }},
        {"a recoloured icon and a moved label in a still panel whose new child hides", [&dot] {
             UiTestDriver::Get("Main/Panel/Icon").GetComponent<Image>()->Color = {0.5f, 0.5f, 0.5f, 1};
             RectOf("Main/Panel/Label").SetAnchoredPosition({4, -4});
             dot->SetActive(false);
         }},
        {"a wider child in a row while a panel's child shows again", [&dot] {
             RectOf("Main/Row/B").SetSizeDelta({150, 80});
             dot->SetActive(true);
         }},
        {"a widget hidden and another shown under the same parent", [this] {
             ok->SetActive(false);
             Rect("Cancel", *popup, {100, 40}, {0, -100}).AddComponent<Image>();
         }},
        {"an object switched off and on again", [] {
             auto& label = UiTestDriver::Get("Main/Panel/Label");
             label.SetActive(false);
             label.SetActive(true);
         }},
        {"a moved child of an object destroyed in the same frame", [] {
             RectOf("Main/Clip/Inside").SetAnchoredPosition({5, 5});
             GameObject::Destroy(UiTestDriver::Get("Main/Clip"));
         }},
        {"a new object under a closed parent that then opens", [this] {
             popup->SetActive(false);
             Rect("Title", *popup, {200, 30}, {0, 120}).AddComponent<Text>().SetText("Paused");
             popup->SetActive(true);
         }},
        {"a moved panel whose icon grows and whose label fades in the same frame", [] {
             RectOf("Main/Panel").SetAnchoredPosition({-280, 90});
             RectOf("Main/Panel/Icon").SetSizeDelta({40, 40});
             UiTestDriver::Get("Main/Panel").GetComponent<CanvasGroup>()->Alpha = 0.5f;
         }},
        {"a resized panel whose stretched label carries a child", [this] {
             Rect("Mark", UiTestDriver::Get("Main/Panel/Label"), {8, 8}, {0, 0}, {1, 1}, {1, 1}).AddComponent<Image>();
             ui.Rebuild();  // laid out before the panel changes
             RectOf("Main/Panel").SetSizeDelta({420, 180});
         }},
        {"a moved icon of a new colour, and a new colour in a moving panel", [] {
             RectOf("Main/Row/A").SetAnchoredPosition({5, 5});
             UiTestDriver::Get("Main/Row/A").GetComponent<Image>()->Color = {0, 0, 1, 1};
             RectOf("Main/Panel").SetAnchoredPosition({-290, 95});
             UiTestDriver::Get("Main/Panel/Icon").GetComponent<Image>()->Color = {1, 1, 0, 1};
         }},
        {"a moved panel with a scaled child", [] {
             RectOf("Main/Panel/Label").SetLocalScale({1.5f, 1.5f, 1});
             RectOf("Main/Panel").SetAnchoredPosition({-300, 100});
         }},
        {"a new sibling order outside any layout group", [] { RectOf("Main/Panel/Icon").SetAsFirstSibling(); }},
        {"a graphic added to a laid-out object", [] { UiTestDriver::Get("Main/Popup/Cancel").AddComponent<Outline>(); }},
        {"an object moved between two laid-out parents", [] {
             RectOf("Main/Popup/Cancel").SetParent(&RectOf("Main/Panel"), false);
         }},
        {"a shown child of a layout group", [] { UiTestDriver::Get("Main/Row/B").SetActive(false); }},
        {"an object taken out of the UI", [&world] { RectOf("Main/Panel/Cancel").SetParent(&world.GetTransform(), false); }},
        {"an object brought back into the UI", [] {
             UiTestDriver::Get("World/Cancel").GetTransform().SetParent(&RectOf("Main/Popup"), false);
         }},
        {"more new objects in one frame than there were objects", [] {
             auto& panel = UiTestDriver::Get("Main/Panel");
             for (int i = 0; i < 100; ++i) {
                 Rect("Dot", panel, {2, 2}, {static_cast<float>(i), 0}).AddComponent<Image>();
             }
         }},
        {"a hidden object under a canvas with its own sorting", [] { UiTestDriver::Get("Main/Lifted/Badge").SetActive(false); }},
        {"a destroyed parent of objects just shown", [this] {
             ok->SetActive(true);
             GameObject::Destroy(*popup);
         }},
    };
    for (const auto& c : cases) {
        c.change();
        ExpectSameAsAFreshBuild(c.what);
    }
    EXPECT_EQ(ui.DrawIndexOf(*popup), std::nullopt);
}

// A nested canvas drawn above what follows it in the tree: the draw list is not in tree order, so a
// merge cannot copy runs of items straight from it. Shape changes must still add up to a build from
// scratch, and every object's first item must be found where it now is.
TEST_F(KeptLayoutTest, ShapeChangesMergeAListThatIsNotInTreeOrder)
{
    RectOf("Main/Lifted").SetAsFirstSibling();
    ui.Rebuild();
    const auto& items = ui.DrawList().Items;
    ASSERT_FALSE(items.empty());
    ASSERT_EQ(items.back().Object->Name(), "Badge");  // first in the tree, last drawn
    GameObject& icon = UiTestDriver::Get("Main/Panel/Icon");
    GameObject* speck = nullptr;

    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        // Copied in one run from the nested canvas up to the mask: its items come from both layers.
        {"a new child in the mask while a panel moves", [&speck] {
             speck = &Rect("Speck", UiTestDriver::Get("Main/Clip"), {4, 4});
             speck->AddComponent<Image>();
             RectOf("Main/Panel").SetAnchoredPosition({-240, 60});
         }},
        {"a panel's icon hidden and a new child after it", [&icon] {
             icon.SetActive(false);
             Rect("Dot", UiTestDriver::Get("Main/Panel"), {6, 6}, {20, 0}).AddComponent<Image>();
         }},
        {"the icon shown again between its siblings", [&icon] { icon.SetActive(true); }},
        {"the new child in the mask hidden", [&speck] { speck->SetActive(false); }},
    };
    for (const auto& c : cases) {
        c.change();
        ui.Rebuild();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i == 0 || items[i - 1].Object != items[i].Object) {
                EXPECT_EQ(ui.DrawIndexOf(*items[i].Object), i) << items[i].Object->Name() << " after: " << c.what;
            }
        }
        ExpectSameAsAFreshBuild(c.what);
    }
}

TEST_F(KeptLayoutTest, AChangedTextRelaysItsLabelOut)
{
    auto& text = *UiTestDriver::Get("Main/Panel/Label").GetComponent<Text>();
    const auto index = ui.DrawIndexOf(text.GetGameObject());
    ASSERT_TRUE(index.has_value());
    const float before = ui.DrawList().Items[*index].FontSize;
    text.SetText("A label far too long for its panel at that size");
    ui.Rebuild();
    EXPECT_LT(ui.DrawList().Items[*index].FontSize, before);
    EXPECT_FLOAT_EQ(ui.DrawList().Items[*index].FontSize, text.ResolvedFontSize({400, 200}));
}

TEST_F(KeptLayoutTest, AnActivatedObjectIsDrawnAndHitInTheSameFrame)
{
    int clicks = 0;
    ok->GetComponent<Button>()->OnClick.AddListener([&] { ++clicks; });
    EXPECT_FALSE(ui.DrawIndexOf(*ok).has_value());

    popup->SetActive(true);
    // The popup's button sits at (300, 200) from the centre of a 1920 x 1080 window.
    const PointerState tap{1, {960 + 300, 540 + 200}, false, true};
    ui.Events().Process(std::span<const PointerState>(&tap, 1));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(ui.DrawIndexOf(*ok).has_value());

    // Closed again: neither drawn nor hit from that same frame on.
    popup->SetActive(false);
    ui.Events().Process(std::span<const PointerState>(&tap, 1));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ui.DrawIndexOf(*ok).has_value());
}

TEST_F(KeptLayoutTest, AMovedWidgetIsPlacedWhereItsParentNowIs)
{
    auto& icon = UiTestDriver::Get("Main/Panel/Icon");
    const UiRect before = ui.DrawList().Items[*ui.DrawIndexOf(icon)].Rect;
    RectOf("Main/Panel").SetAnchoredPosition({-300 + 40, 100 - 30});
    ui.Rebuild();
    const UiRect after = ui.DrawList().Items[*ui.DrawIndexOf(icon)].Rect;
    EXPECT_FLOAT_EQ(after.X, before.X + 40);
    EXPECT_FLOAT_EQ(after.Y, before.Y - 30);
    // The hit test reads the same list.
    const auto hit = ui.Raycast({after.X + 1, after.Y + 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->Object, &icon);
}


TEST_F(KeptLayoutTest, PooledWidgetsShownAndHiddenFrameAfterFrameFollowTheirMoves)
{
    // A pool's widgets under one container, the oldest hidden and another shown every frame, each shown one
    // moved every frame: every merge must keep each shown widget's place in the list, so its move is placed.
    auto& container = Rect("Container", UiTestDriver::Get("Main"), {800, 600});
    std::vector<GameObject*> widgets;
    for (int i = 0; i < 12; ++i) {
        auto& widget = Rect(("W" + std::to_string(i)).c_str(), container, {20, 20});
        widget.AddComponent<Image>();
        widget.SetActive(false);
        widgets.push_back(&widget);
    }
    ui.Rebuild();
    std::vector<GameObject*> shown;
    for (int frame = 0; frame < 60; ++frame) {
        if (shown.size() == 5) {
            shown.front()->SetActive(false);
            shown.erase(shown.begin());
        }
        GameObject* next = widgets[static_cast<std::size_t>(frame * 7 % 12)];
        if (std::find(shown.begin(), shown.end(), next) == shown.end()) {
            next->SetActive(true);
            shown.push_back(next);
        }
        ui.Rebuild();
        for (GameObject* widget : shown) {
            widget->GetRectTransform()->SetAnchoredPosition({static_cast<float>(frame), static_cast<float>(-frame)});
        }
        ui.Rebuild();
        for (GameObject* widget : shown) {
            const auto index = ui.DrawIndexOf(*widget);
            ASSERT_TRUE(index.has_value()) << widget->Name() << " in frame " << frame;
            // Its 20 x 20 rectangle is centred on the container's centre plus the move, in a 1920 x 1080 window.
            const UiRect rect = ui.DrawList().Items[*index].Rect;
            EXPECT_FLOAT_EQ(rect.X, 960.0f - 10.0f + static_cast<float>(frame)) << widget->Name() << " in frame " << frame;
            EXPECT_FLOAT_EQ(rect.Y, 540.0f - 10.0f - static_cast<float>(frame)) << widget->Name() << " in frame " << frame;
        }
    }
    ExpectSameAsAFreshBuild("sixty frames of pooled widgets");
}

// Many widgets of one container hidden and shown in one frame, at places all over the list, more shown than
// hidden in some frames and fewer in others, with widgets made and destroyed among them: the runs of items
// between the changes move both ways in a frame, and the list must still be the one a build from scratch makes.
TEST_F(KeptLayoutTest, ManyWidgetsShownAndHiddenInOneFrameLeaveTheListABuildFromScratchWouldMake)
{
    auto& container = Rect("Container", UiTestDriver::Get("Main"), {800, 600});
    container.GetTransform().SetAsFirstSibling();  // before the canvas with its own sorting: the list stays in tree order
    std::vector<GameObject*> widgets;
    const auto make = [&](int i) {
        auto& widget = Rect(("W" + std::to_string(i)).c_str(), container, {20, 20}, {static_cast<float>(i), 0.0f});
        widget.AddComponent<Image>();
        if (i % 3 == 0) {
            Rect("Label", widget, {16, 10}).AddComponent<Text>().SetText(std::to_string(i));
        }
        widget.SetActive(i % 2 == 0);
        widgets.push_back(&widget);
    };
    for (int i = 0; i < 40; ++i) {
        make(i);
    }
    ui.Rebuild();
    for (int frame = 0; frame < 24; ++frame) {
        const std::size_t flips = 3 + static_cast<std::size_t>(frame % 5);
        for (std::size_t k = 0; k < flips; ++k) {
            GameObject& widget = *widgets[(static_cast<std::size_t>(frame) * 11 + k * 7) % widgets.size()];
            widget.SetActive(!widget.ActiveSelf());
        }
        if (frame % 4 == 1) {
            make(static_cast<int>(widgets.size()));
        }
        if (frame % 6 == 5) {
            GameObject::Destroy(*widgets[static_cast<std::size_t>(frame) % widgets.size()]);
            widgets.erase(widgets.begin() + frame % static_cast<int>(widgets.size()));
        }
        ExpectSameAsAFreshBuild(("frame " + std::to_string(frame)).c_str());
    }
}

} // namespace

// Shape changes at several depths in one frame, edited into a list in tree order: a child shown at the end of
// one widget and the next widget shown right after it (both land at one index), widgets and their children
// hidden, a layout group's child hidden, widgets made and destroyed. Every object's first item must be found
// where it now is, and a move of the container afterwards must carry every subtree as it now stands.
TEST_F(KeptLayoutTest, ShapeChangesAtSeveralDepthsInOneFrameKeepEveryObjectWhereItIs)
{
    auto& container = Rect("Container", UiTestDriver::Get("Main"), {800, 600});
    container.GetTransform().SetAsFirstSibling();  // the list stays in tree order
    std::vector<GameObject*> widgets;
    std::vector<GameObject*> tags;
    const auto make = [&](int i) {
        auto& widget = Rect(("W" + std::to_string(i)).c_str(), container, {20, 20}, {static_cast<float>(10 * i), 0.0f});
        widget.AddComponent<Image>();
        Rect("Label", widget, {16, 10}).AddComponent<Text>().SetText(std::to_string(i));
        auto& tag = Rect("Tag", widget, {4, 4}, {8, 8});
        tag.AddComponent<Image>();
        tag.SetActive(false);
        widgets.push_back(&widget);
        tags.push_back(&tag);
    };
    for (int i = 0; i < 8; ++i) {
        make(i);
    }
    widgets[3]->SetActive(false);
    ui.Rebuild();

    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a child shown at the end of a widget and the hidden widget after it shown", [&] {
             tags[2]->SetActive(true);
             widgets[3]->SetActive(true);
         }},
        {"a widget hidden, another's child hidden and a third's shown", [&] {
             widgets[4]->SetActive(false);
             tags[2]->SetActive(false);
             tags[6]->SetActive(true);
         }},
        {"the last widget's child shown while a row's child hides", [&] {
             tags[7]->SetActive(true);
             UiTestDriver::Get("Main/Row/B").SetActive(false);
         }},
        {"a widget shown and its child shown in the same frame", [&] {
             widgets[4]->SetActive(true);
             tags[4]->SetActive(true);
         }},
        {"the first widget destroyed and a new one made", [&] {
             GameObject::Destroy(*widgets[0]);
             make(8);
         }},
        {"every child shown while the middle widgets hide", [&] {
             for (std::size_t i = 1; i < tags.size(); ++i) {
                 tags[i]->SetActive(true);
             }
             widgets[3]->SetActive(false);
             widgets[5]->SetActive(false);
         }},
    };
    for (const auto& c : cases) {
        c.change();
        ui.Rebuild();
        const auto& items = ui.DrawList().Items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i == 0 || items[i - 1].Object != items[i].Object) {
                EXPECT_EQ(ui.DrawIndexOf(*items[i].Object), i) << items[i].Object->Name() << " after: " << c.what;
            }
        }
        RectOf("Main/Container").SetAnchoredPosition({static_cast<float>(items.size()), 5.0f});
        ExpectSameAsAFreshBuild(c.what);
    }
}

// Widgets hidden and shown in pairs that cancel out, so that some runs of the list between the changes end
// where they were and others move: behind a pair in the first container, behind a pair split over both
// containers (the second container itself moved), and around a child shown at the end of a widget in a run
// that stays. Widgets moved in the same frame must be placed where they now are, every object's first item
// found where it is, and a move of both containers afterwards must carry every subtree as it now stands.
TEST_F(KeptLayoutTest, RunsBehindChangesThatCancelOutStayWhileOthersMove)
{
    std::vector<GameObject*> near;
    std::vector<GameObject*> far;
    std::vector<GameObject*> tags;
    for (const char* name : {"Far", "Near"}) {
        auto& container = Rect(name, UiTestDriver::Get("Main"), {800, 600});
        container.GetTransform().SetAsFirstSibling();  // Near, then Far, before the canvas with its own sorting
        auto& widgets = name[0] == 'N' ? near : far;
        for (int i = 0; i < 8; ++i) {
            // None sits at its container's pivot: a child placed under a wrong parent shows.
            auto& widget = Rect(("W" + std::to_string(i)).c_str(), container, {20, 20}, {static_cast<float>(10 * i + 5), 3.0f});
            widget.AddComponent<Image>();
            auto& tag = Rect("Tag", widget, {4, 4}, {8, 8});
            tag.AddComponent<Image>();
            tag.SetActive(false);
            widgets.push_back(&widget);
            if (name[0] == 'N') {
                tags.push_back(&tag);
            }
        }
    }
    near[3]->SetActive(false);
    near[5]->SetActive(false);
    far[1]->SetActive(false);
    far[4]->SetActive(false);
    ui.Rebuild();

    const auto move = [](GameObject* widget, float x) { widget->GetRectTransform()->SetAnchoredPosition({x, 7.0f}); };
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a widget hidden and a later one shown, a widget behind both moved", [&] {
             near[1]->SetActive(false);
             near[3]->SetActive(true);
             move(near[6], 33.0f);
         }},
        {"a widget hidden in the first container and one shown in the second", [&] {
             near[2]->SetActive(false);
             far[1]->SetActive(true);
             move(far[5], 41.0f);
             move(near[6], 35.0f);
         }},
        {"a pair that cancels out, then a child shown at the end of a widget behind it", [&] {
             near[1]->SetActive(true);
             near[3]->SetActive(false);
             tags[4]->SetActive(true);
             move(near[4], 12.0f);
             move(near[7], 52.0f);
         }},
        {"pairs in both containers, widgets moved between and behind them", [&] {
             near[0]->SetActive(false);
             near[2]->SetActive(true);
             far[0]->SetActive(false);
             far[4]->SetActive(true);
             tags[4]->SetActive(false);
             tags[6]->SetActive(true);
             move(near[1], 3.0f);
             move(far[3], 9.0f);
             move(far[7], 71.0f);
         }},
    };
    for (const auto& c : cases) {
        c.change();
        ui.Rebuild();
        const auto& items = ui.DrawList().Items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i == 0 || items[i - 1].Object != items[i].Object) {
                EXPECT_EQ(ui.DrawIndexOf(*items[i].Object), i) << items[i].Object->Name() << " after: " << c.what;
            }
        }
        // The list as spliced, then as a move of both containers places it from the spliced nodes, each
        // against a build from scratch of the same tree.
        const std::string spliced = Describe(ui.DrawList());
        const glm::vec2 nearAt = RectOf("Main/Near").AnchoredPosition();
        const glm::vec2 farAt = RectOf("Main/Far").AnchoredPosition();
        const auto shift = static_cast<float>(items.size());
        RectOf("Main/Near").SetAnchoredPosition({shift, 5.0f});
        RectOf("Main/Far").SetAnchoredPosition({-shift, 5.0f});
        ExpectSameAsAFreshBuild(c.what);
        RectOf("Main/Near").SetAnchoredPosition(nearAt);
        RectOf("Main/Far").SetAnchoredPosition(farAt);
        ui.Rebuild();
        EXPECT_EQ(spliced, Describe(ui.DrawList())) << "as spliced after: " << c.what;
    }
}
