// The battle screen's two wave widgets from the shipped template: the scroll bar of the level's waves shown
// between waves, and the running wave's bar with the spawn progress it reports.
#include "FakeTemplates.h"

#include "battle/OnWaveUiUpdateEvent.h"
#include "battle/WaveInProgressComponent.h"
#include "battle/WaveLoseEvent.h"
#include "battle/WaveScrollBarView.h"
#include "battle/WaveStartEvent.h"
#include "battle/WaveTemplateView.h"
#include "core/config/ConfigManager.h"
#include "core/config/GlobalConfigStorage.h"
#include "core/config/LevelConfig.h"
#include "core/profiles/PlayerProfileManager.h"
#include "core/services/SharedData.h"
#include "core/world/LevelDataComponent.h"
#include "core/world/WaveCompleteEvent.h"
#include "ecs/events/PackedEventComponent.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/Instantiate.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "hero/HeroTypes.h"
#include "ui/BattleScreen.h"
#include "ui/ScreenTypes.h"
#include "ui/WaveBarView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Engine::Ecs::Include;
using Orv::Battle::WaveScrollBarView;
using Orv::Battle::WaveTemplateView;
using Orv::Ui::WaveBarView;

// Takes both wave widgets out of one instance of the shipped battle screen. The screen itself is
// not initialised: each test binds a widget with SetWorld and runs it by hand, so what happens in
// a frame is under the test's control.
class WaveBarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Scene::SceneManager::Reset();
        Engine::Ui::RegisterUiTypes();
        Orv::Ui::RegisterScreenTypes();
        Orv::Hero::RegisterHeroTypes();
        templates.AddFromPack("UI/Screens/BattleScreen");
        // Template for the icons the bar adds between the two fixed ones that the screen already
        // contains.
        templates.AddFromPack("UI/Hud/WaveTemplate");
        Orv::Core::IResourceManager& resources = templates;
        auto loaded = resources.LoadResourceAsync<Orv::Ui::BattleScreen>("UI/Screens/BattleScreen");
        ASSERT_TRUE(loaded.IsCompleted());
        screen = &Engine::Serialize::Instantiate(*loaded.Result());
        bar = screen->GetGameObject().GetComponentInChildren<WaveScrollBarView>(true);
        waveBar = screen->GetGameObject().GetComponentInChildren<WaveBarView>(true);
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(waveBar, nullptr);

        storage->LevelConfig = std::make_shared<Orv::Core::LevelConfig>();
        storage->LevelConfig->PlayerProfileConfig = std::make_shared<Orv::Core::PlayerProfileConfig>();
        // The configs are in place before LoadData, because the profile manager was constructed on
        // this config manager.
        configs.SetConfigs(storage);
        player.LoadData();
        shared.GlobalConfigStorage = storage.get();
        shared.PlayerProfileManager = &player;
        shared.ResourceManager = &templates;
    }
    void TearDown() override { Engine::Scene::SceneManager::Reset(); }

    // `count` waves of `enemies` enemies each (split over two portals); the last one may be a boss wave.
    void MakeWaves(int count, int enemies = 5, bool lastIsBoss = false)
    {
        storage->LevelConfig->Waves.clear();
        for (int i = 0; i < count; ++i) {
            auto wave = std::make_shared<Orv::Core::WaveConfig>();
            wave->IsBossWave = lastIsBoss && i == count - 1;
            // The first portal takes the larger half: 5 enemies split into 3 and 2, 4 into 2 and
            // 2. This count hides the wave count only inside this loop, after the boss test has
            // used it.
            for (const int count : {enemies - enemies / 2, enemies / 2}) {
                Orv::Core::PortalSpawnData entry;
                entry.Count = count;
                Orv::Core::WaveData portal;
                portal.PortalId = "portal_" + std::to_string(wave->_datas.size());
                portal.PortalData.push_back(entry);
                wave->_datas.push_back(portal);
            }
            storage->LevelConfig->Waves.push_back(wave);
        }
    }
    void Passed(int waves)
    {
        // Keeps the profile and the level entity in step. Without a level entity only the profile
        // changes, and MakeLevel copies the number from there later, so either order of the two
        // calls works.
        player.Data()->WavesPassed = waves;
        if (level != Engine::Ecs::NoEntity) {
            world->GetStore<Orv::Core::LevelDataComponent>().Get(level).WavePassed = waves;
        }
    }
    void MakeLevel()
    {
        level = world->NewEntity();
        world->GetStore<Orv::Core::LevelDataComponent>().Add(level).WavePassed = player.Data()->WavesPassed;
    }
    void Seconds(double seconds)
    {
        // Rounded up to whole frames at 60 per second: 0.5 becomes 30 steps and 0 becomes none.
        // The application advances, but the widgets' OnRun is not called from here.
        const int frames = static_cast<int>(std::ceil(seconds * 60.0));
        for (int i = 0; i < frames; ++i) {
            app.Step();
        }
    }
    // One frame in which `event` exists, as the battle screen runs its widgets.
    template <typename T>
    void During(T event)
    {
        // Both widgets see the event once: the carrier is gone before the application steps, so a
        // later frame cannot handle it again.
        const auto carrier = world->NewEntity();
        world->GetStore<T>().Add(carrier) = event;
        bar->OnRun();
        waveBar->OnRun();
        world->DeleteEntity(carrier);
        app.Step();
    }
    float BarAlpha() const { return bar->GetComponent<Engine::Ui::CanvasGroup>()->Alpha; }
    static bool Shown(const WaveTemplateView& icon, const char* child)
    {
        const auto* found = icon.GetTransform().Find(child);
        return found != nullptr && found->GetGameObject().ActiveSelf();
    }
    static std::string Number(const WaveTemplateView& icon)
    {
        // The text is read whether or not the child is active, so it also gives the number of a
        // passed or boss icon.
        return icon.GetTransform().Find("Next")->GetGameObject().GetComponent<Engine::Ui::Text>()->GetText();
    }
    // The progress reports sent since the last call (their carriers are taken away).
    std::vector<float> TakeSentProgress()
    {
        std::vector<float> sent;
        std::vector<std::int32_t> taken;
        auto& carriers = world->GetStore<Orv::Ecs::PackedEventComponent>();
        for (const auto carrier : world->GetFilter<Include<Orv::Ecs::PackedEventComponent>>()) {
            if (const auto* update = carriers.Get(carrier).EventData.As<Orv::Battle::OnWaveUiUpdateEvent>()) {
                sent.push_back(update->Progress);
            }
            // Carriers are collected first and deleted after the loop, so the filter does not
            // change while it is walked. Those with other events are removed too.
            taken.push_back(carrier);
        }
        for (const auto carrier : taken) {
            world->DeleteEntity(carrier);
        }
        return sent;
    }

    Engine::App::Application app{std::make_unique<Engine::App::HeadlessBackend>()};
    UiTest::FakeTemplates templates;
    std::shared_ptr<Orv::Core::GlobalConfigStorage> storage = std::make_shared<Orv::Core::GlobalConfigStorage>();
    // Declared after what it refers to: members are constructed in this order, so the templates
    // exist before the config manager, and that and the preferences before the profile manager.
    Orv::Core::ConfigManager configs{templates};
    Engine::Prefs::Preferences prefs{std::make_unique<Engine::Prefs::MemoryPreferencesBackend>()};
    Orv::Core::PlayerProfileManager player{configs, prefs};
    Orv::Core::SharedData shared;
    std::shared_ptr<Engine::Ecs::World> world = Engine::Ecs::World::Create();
    std::int32_t level = Engine::Ecs::NoEntity;
    Orv::Ui::BattleScreen* screen = nullptr;
    WaveScrollBarView* bar = nullptr;
    WaveBarView* waveBar = nullptr;
};

TEST_F(WaveBarsTest, FiveWavesWithTwoPassedShowIconsOneToFiveTheFirstTwoFilledAndTheLastTheBoss)
{
    MakeWaves(5);
    Passed(2);
    MakeLevel();
    bar->SetWorld(world.get(), &shared);
    ASSERT_TRUE(bar->Inited()) << "the level entity exists: the icons are built at once";

    const auto icons = bar->Waves();
    ASSERT_EQ(icons.size(), 5u);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        ASSERT_NE(icons[i], nullptr);
        // With 2 of 5 passed, icons 0 and 1 are full and completed, 2 and 3 show their number, and
        // 4 is the boss. MakeWaves sets no boss flag here, so the last position alone makes that
        // icon the boss.
        const bool passed = i < 2;
        const bool boss = i == 4;
        SCOPED_TRACE("wave " + std::to_string(i + 1));
        EXPECT_EQ(Number(*icons[i]), std::to_string(i + 1));
        EXPECT_FLOAT_EQ(icons[i]->Fill(), passed ? 1.0f : 0.0f);
        EXPECT_EQ(icons[i]->IsBoss(), boss);
        EXPECT_EQ(Shown(*icons[i], "Boss"), boss);
        EXPECT_EQ(Shown(*icons[i], "Completed"), passed && !boss);
        EXPECT_EQ(Shown(*icons[i], "Next"), !passed && !boss);
        EXPECT_TRUE(icons[i]->GetGameObject().ActiveSelf());
    }
    // In the scroll content, in wave order, the boss last.
    const auto* content = icons[0]->GetTransform().Parent();
    for (std::size_t i = 1; i < icons.size(); ++i) {
        EXPECT_EQ(icons[i]->GetTransform().Parent(), content);
    }
    EXPECT_EQ(content->GetChild(content->ChildCount() - 1), &icons[4]->GetTransform());
    EXPECT_FLOAT_EQ(bar->GetRatio().x, 0.4f);
}

TEST_F(WaveBarsTest, TheScrollRatioSnapsToTheEndsAndALevelWithoutWavesShowsNothing)
{
    struct Case {
        int Waves;
        int Passed;
        float X;
        std::size_t Icons;
    };
    // 1 of 10 is 0.1 and snaps to 0, 9 of 10 is 0.9 and snaps to 1, while 2 of 5 stays at 0.4. The
    // empty level guards against a 0 / 0 ratio, which would be NaN.
    for (const Case c : {Case{10, 1, 0.0f, 10}, Case{10, 9, 1.0f, 10}, Case{5, 2, 0.4f, 5}, Case{1, 0, 0.0f, 2},
                         Case{0, 0, 0.0f, 0}}) {
        SCOPED_TRACE(std::to_string(c.Passed) + " of " + std::to_string(c.Waves));
        MakeWaves(c.Waves);
        Passed(c.Passed);
        // One level entity serves all cases; after the first, Passed updates it.
        if (level == Engine::Ecs::NoEntity) {
            MakeLevel();
        }
        bar->SetWorld(world.get(), &shared);
        ASSERT_TRUE(bar->Inited());
        EXPECT_EQ(bar->Waves().size(), c.Icons) << "one wave shows both fixed icons";
        EXPECT_FLOAT_EQ(bar->GetRatio().x, c.X);
        EXPECT_FALSE(std::isnan(bar->GetRatio().x));
        bar->Dispose();
    }
}

TEST_F(WaveBarsTest, AWaveStartFillsItsIconAndFadesTheBarOutAfterTheDelayAndItsEndFadesItInAtOnce)
{
    MakeWaves(5);
    Passed(2);
    MakeLevel();
    bar->SetWorld(world.get(), &shared);
    Seconds(0.5);
    ASSERT_FLOAT_EQ(BarAlpha(), 1.0f) << "shown between waves";

    // The icon is chosen by the number of passed waves: with 2 passed, the started wave is the
    // third, at index 2.
    During(Orv::Battle::WaveStartEvent{-1});
    const auto icons = bar->Waves();
    EXPECT_TRUE(icons[2]->IsAnimating()) << "wave 3 fills up";
    EXPECT_FALSE(icons[3]->IsAnimating());
    Seconds(0.4);
    EXPECT_FLOAT_EQ(BarAlpha(), 1.0f) << "still shown within the half-second delay";
    // 0.9 seconds after the start in all, so the half-second delay and the fade after it both fit.
    Seconds(0.5);
    EXPECT_FLOAT_EQ(BarAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(icons[2]->Fill(), 1.0f);
    EXPECT_TRUE(Shown(*icons[2], "Completed")) << "a filled icon shows its completed look";

    // The passed count is raised before the completion event, so both widgets already see the new
    // number when they handle it.
    Passed(3);
    During(Orv::Core::WaveCompleteEvent{});
    // Well short of the half-second delay, so a rise this early shows that fading in has none.
    Seconds(0.1);
    EXPECT_GT(BarAlpha(), 0.0f) << "fading in at once";
    Seconds(0.3);
    EXPECT_FLOAT_EQ(BarAlpha(), 1.0f);
}

TEST_F(WaveBarsTest, AStartBeforeTheIconsExistIsShownOnceTheyAreBuilt)
{
    MakeWaves(5);
    Passed(2);
    bar->SetWorld(world.get(), &shared);
    // The start arrives while the bar still waits for the level, so it has to be remembered until
    // there are icons to fill.
    During(Orv::Battle::WaveStartEvent{-1});
    Seconds(0.3);
    EXPECT_FALSE(bar->Inited()) << "no level entity yet";

    MakeLevel();
    Seconds(0.2);
    ASSERT_TRUE(bar->Inited());
    EXPECT_TRUE(bar->Waves()[2]->IsAnimating() || bar->Waves()[2]->Fill() == 1.0f) << "wave 3 fills";
    Seconds(1.5);
    EXPECT_FLOAT_EQ(BarAlpha(), 0.0f) << "the later hide wins over the show asked for first";
}

TEST_F(WaveBarsTest, OfTheShowAndHideRequestsWaitingForTheIconsTheLatestWins)
{
    MakeWaves(5);
    Passed(2);
    // A wave that starts and ends before the icons exist: whenever they come, the bar ends up shown.
    for (int late = 0; late < 6; ++late) {
        // Building the icons 0 to 5 frames after the end tries different moments at which the
        // waiting requests can be picked up; the order of the requests, not that moment, must
        // decide.
        SCOPED_TRACE("icons built " + std::to_string(late) + " frames after the wave's end");
        bar->SetWorld(world.get(), &shared);
        During(Orv::Battle::WaveStartEvent{-1});
        Seconds(4.0 / 60.0);
        During(Orv::Core::WaveCompleteEvent{});
        Seconds(late / 60.0);
        MakeLevel();
        Seconds(1.5);
        ASSERT_TRUE(bar->Inited());
        EXPECT_FLOAT_EQ(BarAlpha(), 1.0f);
        // Bar and level are both undone, so the next pass again starts without icons and without a
        // level entity.
        bar->Dispose();
        world->DeleteEntity(level);
        level = Engine::Ecs::NoEntity;
    }
}

TEST_F(WaveBarsTest, TheLastWavesStartFillsTheBossIconAndAStartPastTheLastWaveIsIgnored)
{
    MakeWaves(5);
    // 4 passed waves make the fifth, at index 4, the one that starts.
    Passed(4);
    MakeLevel();
    bar->SetWorld(world.get(), &shared);
    During(Orv::Battle::WaveStartEvent{-1});
    EXPECT_TRUE(bar->Waves()[4]->IsAnimating());
    Seconds(1.0);
    EXPECT_FLOAT_EQ(bar->Waves()[4]->Fill(), 1.0f);

    // Now the index would be 5, one past the last icon, so no icon may start filling.
    Passed(5);
    During(Orv::Battle::WaveStartEvent{-1});
    for (auto* icon : bar->Waves()) {
        EXPECT_FALSE(icon->IsAnimating());
    }
    Seconds(1.0);
    EXPECT_FLOAT_EQ(BarAlpha(), 0.0f) << "the bar still hides for the wave";
}

TEST_F(WaveBarsTest, DisposeEndsTheWaitsAndGivesThePooledIconsBack)
{
    MakeWaves(5);
    Passed(2);
    bar->SetWorld(world.get(), &shared);
    During(Orv::Battle::WaveStartEvent{-1});
    bar->Dispose();
    // The level appears only after Dispose; a wait that had survived would build the icons now.
    MakeLevel();
    Seconds(0.5);
    EXPECT_FALSE(bar->Inited()) << "the wait for the level ended with the bar's binding";
    EXPECT_TRUE(bar->Waves().empty());

    // Bound again, built, disposed: the in-between icons leave the scroll content.
    bar->SetWorld(world.get(), &shared);
    ASSERT_TRUE(bar->Inited());
    // Fetched before Dispose, after which the icons can no longer be relied on to reach it.
    const auto* content = bar->Waves()[0]->GetTransform().Parent();
    const std::size_t shownChildren = content->ChildCount();
    // Two fixed icons and three added for waves 2 to 4.
    EXPECT_EQ(shownChildren, 5u);
    bar->Dispose();
    Seconds(0.1);
    EXPECT_EQ(content->ChildCount(), 2u) << "only the fixed icons stay";

    // A bar destroyed while it waits for the level leaves nothing running on it.
    world->DeleteEntity(level);
    level = Engine::Ecs::NoEntity;
    bar->SetWorld(world.get(), &shared);
    // Takes both widgets with it, so none of the fixture's screen pointers may be used from here
    // on. The steps that follow would run into a wait left behind on the destroyed bar.
    Engine::Scene::GameObject::Destroy(&screen->GetGameObject());
    Seconds(0.5);
}

TEST_F(WaveBarsTest, TheWaveBarShowsTheStartedWaveAndReportsEachChangeOfItsSpawnedShare)
{
    MakeWaves(4, 5);
    Passed(2);
    MakeLevel();
    waveBar->SetWorld(world.get(), &shared);
    EXPECT_FALSE(waveBar->GetGameObject().ActiveSelf()) << "hidden between waves";

    During(Orv::Battle::WaveStartEvent{-1});
    // Counted from 1, unlike the icon index: 2 passed means wave 3.
    EXPECT_EQ(waveBar->CurrentWave(), 3);
    EXPECT_FLOAT_EQ(waveBar->TotalEnemiesCount(), 5.0f) << "both portals' entries";
    const auto* number = waveBar->GetTransform().Find("Number");
    EXPECT_EQ(number->GetGameObject().GetComponent<Engine::Ui::Text>()->GetText(), "3");
    EXPECT_TRUE(number->GetGameObject().ActiveSelf());
    EXPECT_FALSE(waveBar->GetTransform().Find("Boss")->GetGameObject().ActiveSelf());
    EXPECT_FALSE(waveBar->GetGameObject().ActiveSelf()) << "shown after one and a half animation lengths";
    Seconds(0.5);
    EXPECT_TRUE(waveBar->GetGameObject().ActiveSelf());

    // Spawn progress lives on the level entity, and is added only once the wave has started.
    auto& progress = world->GetStore<Orv::Battle::WaveInProgressComponent>().Add(level);
    struct Step {
        int Spawned;
        std::vector<float> Sent;
    };
    const auto* slider = waveBar->GetTransform().Find("Progress")->GetGameObject().GetComponent<Engine::Ui::Slider>();
    // Shares of 5 enemies: 0 spawned reports nothing, 2 reports 0.4, a second frame with 2 reports
    // nothing, and 5 reports 1.
    for (const Step& step : {Step{0, {}}, Step{2, {0.4f}}, Step{2, {}}, Step{5, {1.0f}}}) {
        SCOPED_TRACE("spawned " + std::to_string(step.Spawned));
        progress.SpawnedEnemies = step.Spawned;
        waveBar->OnRun();
        EXPECT_EQ(TakeSentProgress(), step.Sent);
        app.Step();
        Seconds(0.4);
        if (!step.Sent.empty()) {
            EXPECT_NEAR(slider->Value(), step.Sent.front(), 1e-4f);
        }
    }

    During(Orv::Core::WaveCompleteEvent{});
    EXPECT_FALSE(waveBar->GetGameObject().ActiveSelf()) << "hidden when the wave is won";
}

TEST_F(WaveBarsTest, TheWaveBarShowsTheBossMarkAndHidesOnALostWaveAndOnDispose)
{
    // The third wave is the last and the boss wave, and with 2 passed it is the one that starts.
    MakeWaves(3, 4, true);
    Passed(2);
    MakeLevel();
    waveBar->SetWorld(world.get(), &shared);
    During(Orv::Battle::WaveStartEvent{-1});
    Seconds(0.5);
    ASSERT_TRUE(waveBar->GetGameObject().ActiveSelf());
    EXPECT_TRUE(waveBar->GetTransform().Find("Boss")->GetGameObject().ActiveSelf());
    EXPECT_FALSE(waveBar->GetTransform().Find("Number")->GetGameObject().ActiveSelf());
    During(Orv::Battle::WaveLoseEvent{});
    EXPECT_FALSE(waveBar->GetGameObject().ActiveSelf());

    // A show still waiting when the screen closes does not bring the bar back.
    During(Orv::Battle::WaveStartEvent{-1});
    // Disposed one frame after the start, before the delayed show is due; the second of stepping
    // below gives a surviving show time to fire.
    waveBar->Dispose();
    Seconds(1.0);
    EXPECT_FALSE(waveBar->GetGameObject().ActiveSelf());

    // A start past the level's waves has no wave to show.
    waveBar->SetWorld(world.get(), &shared);
    // All 3 waves are passed, so the start points past the end of the list.
    Passed(3);
    During(Orv::Battle::WaveStartEvent{-1});
    Seconds(1.0);
    EXPECT_FALSE(waveBar->GetGameObject().ActiveSelf());
}

} // namespace
