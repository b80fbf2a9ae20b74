// The experience bar: the level's number, the fill within the level's bounds, a new level's fill running up
// to full before it starts again from empty, and a full bar at the last level.
#include "hero/ExperienceView.h"

#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ExperienceViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& bar = Engine::Scene::GameObject::Create("Experience");
        view = &bar.AddComponent<Orv::Hero::ExperienceView>();
        slider = &bar.AddComponent<Engine::Ui::Slider>();
        view->_levelProgress.Reset(slider);
        auto& label = Engine::Scene::GameObject::Create("Level");
        label.GetTransform().SetParent(&bar.GetTransform());
        text = &label.AddComponent<Engine::Ui::Text>();
        view->_levelText.Reset(text);
        view->_animTime = 0.4f;
    }
    void TearDown() override { Engine::Scene::SceneManager::Reset(); }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            app.Step();
        }
    }

    Engine::App::Application app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
    Orv::Hero::ExperienceView* view = nullptr;
    Engine::Ui::Slider* slider = nullptr;
    Engine::Ui::Text* text = nullptr;
};

TEST_F(ExperienceViewTest, TheFillFollowsTheAmountWithinTheLevelsBounds)
{
    view->SetupLevel(2, 100, 250);
    EXPECT_EQ(text->GetText(), "2");
    view->SetValue(130);
    Frames(5);
    EXPECT_NEAR(slider->Value(), 0.2f, 1e-4f);
    view->SetValue(175);
    Frames(5);
    EXPECT_NEAR(slider->Value(), 0.5f, 1e-4f);

    // A new level: the fill runs on to full, then from empty to the amount within the new bounds.
    view->SetupLevel(3, 250, 450);
    view->SetValue(300);
    Frames(1);
    EXPECT_GT(slider->Value(), 0.5f) << "still rising towards full";
    Frames(6);
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-4f);
    EXPECT_EQ(text->GetText(), "3");

    // The last level: its bounds meet and the bar shows full.
    view->SetupLevel(4, 450, 450);
    view->SetValue(500);
    Frames(8);
    EXPECT_NEAR(slider->Value(), 1.0f, 1e-4f);
}

} // namespace
