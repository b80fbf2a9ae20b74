// The level-up effect's rising text: each enable shows it from transparent, raises and fades it in over the
// animation time and hides it at the top; a disable puts it back at its origin.
#include "hero/LevelUpText.h"

#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(LevelUpTextTest, RisesFadesInAndHidesThenResetsWhenDisabled)
{
    Engine::App::Application app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
    auto& root = Engine::Scene::GameObject::Create("LevelUp");
    root.SetActive(false);
    auto& label = Engine::Scene::GameObject::Create("Text");
    label.GetTransform().SetParent(&root.GetTransform());
    auto& text = label.AddComponent<Engine::Ui::Text>();
    label.SetActive(false);
    auto& rise = root.AddComponent<Orv::Hero::LevelUpText>();
    rise._objectToMove.Reset(&text);
    rise._animationTime = 1.0f;
    rise._maxHight = 2.0f;

    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play == 0 ? "first play" : "played again from the pool");
        root.SetActive(true);
        EXPECT_TRUE(label.ActiveSelf());
        EXPECT_FLOAT_EQ(text.Color.Get().a, 0.0f);
        for (int i = 0; i < 5; ++i) {
            app.Step();
        }
        EXPECT_GT(label.GetTransform().LocalPosition().y, 0.0f);
        EXPECT_LT(label.GetTransform().LocalPosition().y, 2.0f);
        EXPECT_GT(text.Color.Get().a, 0.0f);
        for (int i = 0; i < 7; ++i) {
            app.Step();
        }
        EXPECT_FLOAT_EQ(label.GetTransform().LocalPosition().y, 2.0f);
        EXPECT_FLOAT_EQ(text.Color.Get().a, 1.0f);
        EXPECT_FALSE(label.ActiveSelf()) << "hidden at the top";

        root.SetActive(false);
        EXPECT_EQ(label.GetTransform().LocalPosition(), glm::vec3(0.0f));
    }

    // Disabled halfway: the rise stops and the text is back at its origin.
    root.SetActive(true);
    for (int i = 0; i < 5; ++i) {
        app.Step();
    }
    root.SetActive(false);
    for (int i = 0; i < 10; ++i) {
        app.Step();
    }
    EXPECT_EQ(label.GetTransform().LocalPosition(), glm::vec3(0.0f));
    Engine::Scene::SceneManager::Reset();
}

} // namespace
