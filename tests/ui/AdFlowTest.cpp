// The advertising flow with the game's own screens: the loading overlay is the pack's AdLoadingScreen
// opened by the screen system, the controller the simulated one.
#include "FakeTemplates.h"

#include "core/services/AdSuccessEvent.h"
#include "core/services/AdSystem.h"
#include "core/services/AnalyticsManager.h"
#include "core/services/InternetConnectionManager.h"
#include "core/services/NullAdController.h"
#include "core/services/SharedData.h"
#include "core/services/ShowRewardedAdRequest.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/time/PauseComponent.h"
#include "ecs/time/PauseSystem.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/ecs/DeleteAllSystem.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/platform/RecordingPlatformServices.h"
#include "engine/prefs/MemoryPreferencesBackend.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/RecordingAnalyticsService.h"
#include "engine/services/RecordingAttributionService.h"
#include "engine/services/ServiceKeys.h"
#include "engine/ui/UiTestDriver.h"
#include "engine/ui/UiTypes.h"
#include "tests/core/services/AnalyticsTestSources.h"
#include "ui/AdFlowScreens.h"
#include "ui/AdLoadingScreen.h"
#include "ui/ScreenController.h"
#include "ui/ScreenSystem.h"
#include "ui/ScreenTypes.h"

#include <gtest/gtest.h>

namespace {

using namespace Orv::Core;
using Orv::Ecs::EcsExtensions;

// Counts the success markers the systems after the ads see in each run.
class SuccessProbe final : public Engine::Ecs::IRunSystem {
public:
    explicit SuccessProbe(int& seen) : _seen(seen) {}
    // Adds the count of every run, so a marker that lived through two runs would be counted twice.
    // A total of 1 therefore means one success, seen in one run.
    void Run(Engine::Ecs::SystemGroup& systems) override { _seen += systems.GetWorld()->GetStore<AdSuccessEvent>().Count(); }

private:
    int& _seen;
};

// Wires the ad system, the screen system and the pause system into one group that the
// application's frame loop drives, so a test only has to step frames and look at the overlay, the
// ad image and the pause.
class AdFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Ui::RegisterUiTypes();
        Orv::Ui::RegisterScreenTypes();
        templates.AddFromPack("UI/Screens/AdLoadingScreen");
        auto& root = Engine::Scene::GameObject::Create("ScreenController");
        controller = &root.AddComponent<Orv::Ui::ScreenController>();
        controller->SetServices(&templates, nullptr);
        auto& image = Engine::Scene::GameObject::Create("AdImage");
        auto& object = Engine::Scene::GameObject::Create("NullAdController");
        // The last two arguments are the video's length and the loading time in seconds. At 0.1 s
        // a frame, loading takes about 5 frames and the video about 10.
        ads = &object.AddComponent<NullAdController>(&image, 1.0f, 0.5f);

        // The services go into the shared data before the group is initialised, so the systems
        // find them set from Init() on.
        shared.ScreenController = controller;
        shared.AnalyticsManager = &analytics;
        shared.InternetConnectionManager = &connection;
        group = std::make_unique<Engine::Ecs::SystemGroup>(owner, &shared);
        group->Add<Orv::Ecs::EventUnpackSystem>();
        group->Add<AdSystem>(*ads, preferences, screens);
        // Has to stand between AdSystem and the DeleteAllSystem at the end: before the first there
        // is no marker of this run yet, after the second it is already gone.
        group->Add<SuccessProbe>(successes);
        group->Add<Orv::Ui::ScreenSystem>();
        group->Add<Orv::Ecs::PauseSystem>();
        group->Add<Orv::Ecs::EventCleanUpSystem>();
        // Runs last, so a success marker can be seen by the systems after AdSystem in the same run
        // and does not reach the next one.
        group->Add<Engine::Ecs::DeleteAllSystem<AdSuccessEvent>>();
        group->Init();
        // One app.Step() means one run of the group. The callback uses the group, so no frame may
        // be stepped after TearDown() has destroyed it.
        app.Loop().Add(Engine::Core::FramePhase::Update, [this] { group->Run(); });
    }
    void TearDown() override
    {
        // The group goes first, while the controller and the screens its systems refer to still
        // exist in the scene.
        group->Destroy();
        Engine::Scene::SceneManager::Reset();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            app.Step();
        }
    }
    bool Paused() { return !owner->GetFilter<Engine::Ecs::Include<Orv::Ecs::PauseComponent>>().IsEmpty(); }
    Orv::Ui::AdLoadingScreen* Overlay()
    {
        // Gives null both when no such screen is found and when the one found has another type, so
        // callers check the pointer before using it.
        return dynamic_cast<Orv::Ui::AdLoadingScreen*>(controller->FindScreen(Orv::Ui::AdLoadingScreen::ClassName));
    }

    // Each frame advances 0.1 s. The frame counts in the test rest on this number and have to
    // change with it.
    Engine::App::Application app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
    std::shared_ptr<Engine::Ecs::World> owner = Engine::Ecs::World::Create();
    UiTest::FakeTemplates templates;
    Orv::Ui::ScreenController* controller = nullptr;
    NullAdController* ads = nullptr;
    Engine::Prefs::Preferences preferences{std::make_unique<Engine::Prefs::MemoryPreferencesBackend>()};
    Testing::AnalyticsTestSources sources;
    Engine::Services::RecordingAnalyticsService sdk;
    Engine::Services::RecordingAttributionService attribution;
    // Members are constructed in the order they are declared, so the preferences, sources and
    // services passed here must stay above this line.
    AnalyticsManager analytics{preferences, sources, sdk, attribution, Engine::Services::ServiceKeys{}};
    Engine::Platform::RecordingPlatformServices platform;
    InternetConnectionManager connection{platform};
    SharedData shared;
    std::unique_ptr<Engine::Ecs::SystemGroup> group;
    // Takes only the addresses of the world and the shared data. The pointers inside the shared
    // data are still unset at this point; SetUp() fills them in later.
    Orv::Ui::AdFlowScreens screens{owner.get(), &shared};
    int successes = 0;
};

TEST_F(AdFlowTest, AFirstRequestLoadsBehindTheOverlayThenPlaysAndResumes)
{
    Frames(1);
    const std::int32_t requester = owner->NewEntity();
    EcsExtensions::AddComponent<ShowRewardedAdRequest>(requester, owner.get()).Placement = AnalyticsParams::AdPlacement::ad_box;
    // Three frames are 0.3 s, less than the 0.5 s of loading, so the overlay must still be open
    // when it is checked.
    Frames(3);
    auto* overlay = Overlay();
    ASSERT_NE(overlay, nullptr) << "the pack's overlay opens";
    EXPECT_TRUE(overlay->WasShown());
    EXPECT_TRUE(overlay->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(overlay->LoadsStarted(), 1) << "the overlay asks the controller to load";
    EXPECT_NE(Engine::Ui::UiTestDriver::TextOf(overlay->GetGameObject()).find("Loading"), std::string::npos);
    EXPECT_TRUE(Paused());

    // Six frames give 0.6 s, one frame more than loading needs, and far too little for the
    // one-second video to end as well.
    Frames(6);  // 0.5 s of loading
    EXPECT_TRUE(ads->IsRewardReady());
    // The pointer taken earlier is used again here, so the closed screen has to stay alive as an
    // object and only be hidden.
    EXPECT_FALSE(overlay->WasShown()) << "loading closed the overlay";
    EXPECT_TRUE(ads->IsAdImageShown()) << "and the video plays";
    // The pause must hold across the change from the overlay to the video, not only while the
    // overlay is open.
    EXPECT_TRUE(Paused());

    // Twelve frames are 1.2 s, which leaves two spare frames for the end of the video, the success
    // marker and the lifting of the pause.
    Frames(12);  // the video's second
    EXPECT_FALSE(ads->IsAdImageShown());
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(Paused()) << "the game does not stay paused";
}

} // namespace
