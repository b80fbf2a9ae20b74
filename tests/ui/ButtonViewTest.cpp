/*
 * Checks how a button view switches between its active and inactive looks. A helper builds a real
 * object tree from JSON, with the background image and the inactive sprite optional, and hands
 * back the view component; the tests then flip the view's flag and read the neighbouring
 * components to see what changed. Both type registrations have to run before a tree is built,
 * since the JSON refers to components by type name.
 */
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/ObjectTree.h"
#include "engine/ui/CanvasGroup.h"
#include "core/CoreTypes.h"
#include "ui/ButtonView.h"
#include "ui/ScreenTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using Engine::Scene::Color;
using Engine::Scene::GameObject;
using Orv::Ui::ButtonView;

class ButtonViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Orv::Core::RegisterCoreTypes();
        Orv::Ui::RegisterScreenTypes();
    }

    // A button authored with a dark label, an inactive box and, as asked, a background and an inactive sprite.
    ButtonView& Build(bool background, bool inactiveSprite)
    {
        // "." points a reference at the button's own object, while "Label" and "Box" name its
        // children.
        nlohmann::json view{{"type", "ButtonView"}, {"_canvasGroup", "."}, {"_labelTxt", "Label"},
                            {"_inactiveBox", "Box"}, {"_textActiveColor", "#FFFFFFFF"},
                            {"_textInactiveColor", "#808080FF"}, {"_spriteActive", "Sprites/On"}};
        nlohmann::json components = nlohmann::json::array({{{"type", "CanvasGroup"}}});
        if (background) {
            // The authored address differs from both of the view's sprites, so reading
            // "Sprites/On" later proves that the view replaced it.
            components.push_back({{"type", "Image"}, {"Sprite", "Sprites/Authored"}});
            view["_background"] = ".";
        }
        if (inactiveSprite) {
            view["_spriteInactive"] = "Sprites/Off";
        }
        components.push_back(view);
        // The child order matters: the tests fetch the label as child 0 and the box as child 1.
        // The black label differs from the white active colour, so a white label shows that the
        // view has set it.
        const nlohmann::json document{
            {"name", "Button"}, {"rect", true}, {"components", components},
            {"children",
             {{{"name", "Label"}, {"rect", true}, {"components", {{{"type", "Text"}, {"Color", "#000000FF"}}}}},
              {{"name", "Box"}, {"rect", true}}}}};
        Engine::Serialize::BuildOptions options;
        options.File = "Button.json";
        auto built = Engine::Serialize::ObjectTree::BuildTemplate(document, options);
        // A non-fatal check, because ASSERT macros need a function that returns void.
        EXPECT_TRUE(built.Ok()) << (built.Errors.empty() ? "" : built.Errors.front());
        return *built.Roots.front()->GetComponent<ButtonView>();
    }

    Engine::App::Application _app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
};

TEST_F(ButtonViewTest, TheAuthoredLookIsTheActiveOneAndTheFlagSwitchesBoth)
{
    ButtonView& view = Build(true, true);
    auto& root = view.GetGameObject();
    auto* label = root.GetTransform().GetChild(0)->GetGameObject().GetComponent<Engine::Ui::Text>();
    auto* box = &root.GetTransform().GetChild(1)->GetGameObject();
    auto* background = root.GetComponent<Engine::Ui::Image>();
    auto* group = root.GetComponent<Engine::Ui::CanvasGroup>();
    EXPECT_EQ(Color(label->Color), Color::White()) << "the label starts in the active colour";
    EXPECT_EQ(background->Sprite.Address, "Sprites/On");

    view.SetButtonActive(false);
    EXPECT_FALSE(view.Active());
    EXPECT_FALSE(bool(group->Interactable));
    EXPECT_TRUE(box->ActiveSelf());
    EXPECT_EQ(background->Sprite.Address, "Sprites/Off");
    EXPECT_NE(Color(label->Color), Color::White());
    view.SetButtonActive(true);
    EXPECT_TRUE(bool(group->Interactable));
    EXPECT_FALSE(box->ActiveSelf());
    EXPECT_EQ(background->Sprite.Address, "Sprites/On");
}

TEST_F(ButtonViewTest, WithoutAnInactiveSpriteTheBackgroundKeepsItsSprite)
{
    ButtonView& view = Build(true, false);
    view.SetButtonActive(false);
    // "Sprites/On" was applied while the button was active, and with no inactive sprite it stays
    // rather than going back to the authored one.
    EXPECT_EQ(view.GetGameObject().GetComponent<Engine::Ui::Image>()->Sprite.Address, "Sprites/On");
    ButtonView& bare = Build(false, true);
    bare.SetButtonActive(false);  // an inactive sprite without a background swaps nothing, and does not fail
    EXPECT_FALSE(bare.Active());
}

} // namespace
