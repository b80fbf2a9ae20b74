// Damage texts from a hit to their release, with the shipped configuration and widget templates.
#include "combat/ApplyDamageEvent.h"
#include "combat/ApplyDamageSystem.h"
#include "combat/HealthComponent.h"
#include "core/GameAssetPlatform.h"
#include "core/config/ConfigManager.h"
#include "core/config/CoreSettings.h"
#include "core/services/AssetResourceManager.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/pools/ReleaseToPoolSystem.h"
#include "ecs/shared/AnchorComponent.h"
#include "ecs/shared/CameraBrainComponent.h"
#include "ecs/time/DelaySystem.h"
#include "ecs/utils/UITools.h"
#include "engine/assets/AssetManager.h"
#include "engine/async/MainThreadPump.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/ui/Canvas.h"
#include "game/GameTypes.h"
#include "tests/combat/CombatFixture.h"
#include "ui/AnchoredUiOffsetComponent.h"
#include "ui/AnchoredUiSystem.h"
#include "ui/FloatingTextRequest.h"
#include "ui/FloatingTextSystem.h"
#include "ui/FloatingTextViewComponent.h"
#include "ui/HealthBarContainerComponent.h"
#include "ui/ScreenComponents.h"

#include <filesystem>
#include <memory>

namespace {

using namespace Orv::Combat;
using Engine::Scene::GameObject;
using Orv::Ui::FloatingTextViewComponent;

// Fires hits at enemies in a small battle scene and follows each number through two system groups.
// The update group applies the damage, creates the text and later returns its widget to a pool;
// the late group places the widget over its anchor on the canvas. SetUp has to load the
// configuration and create the camera, canvas and bar container before either group is
// initialised, because both work from the shared data and that world. The tests then step whole
// frames with FullFrame and look at the text entities and their widgets.
class FloatingTextTest : public Testing::CombatFixture {
protected:
    void SetUp() override
    {
        CombatFixture::SetUp();
        Orv::Game::RegisterGameTypes();
        // The asset cache is static state, so it is emptied here and again in TearDown to keep one
        // test's assets out of the next.
        Engine::Assets::AssetManager::Clear();
        Orv::Core::ForgetConfigAddressesRead();
        auto resources =
            std::make_shared<Orv::Core::FileBuiltInResources>(std::filesystem::path(ORV_ASSETS_DIR) / "Resources");
        _manager = std::make_unique<Orv::Core::AssetResourceManager>(std::make_shared<Orv::Core::GameAssetPlatform>(resources));
        Orv::Core::ConfigManager configs(*_manager);
        auto load = configs.Load(Orv::Core::CoreSettings::Load(*resources).GlobalConfigAddress);
        // Nothing pumps the main thread during SetUp, so the load has to be finished when it
        // returns.
        ASSERT_TRUE(load.IsCompletedSuccessfully());
        // The ConfigManager is local to SetUp. This shared pointer keeps the configuration alive
        // afterwards, since _shared holds just a raw pointer to it.
        _storage = configs.Configs();
        _shared.GlobalConfigStorage = _storage.get();
        _shared.ResourceManager = _manager.get();

        // The camera looks at the origin at the pitch the perspective shift takes as its normal one, so a
        // point at the origin sits in the middle of the view and is not shifted.
        auto& cameraObject = GameObject::Create("Camera");
        const float pitch = _storage->UiConfig->AnchoredUiData.NormalCameraAngle;
        cameraObject.GetTransform().SetEulerAngles({pitch, 0, 0});
        // Forward depends on the rotation, so the angles are set first. Stepping back 12 units
        // along it leaves the origin straight ahead of the camera.
        cameraObject.GetTransform().SetPosition(-12.0f * cameraObject.GetTransform().Forward());
        _camera = &cameraObject.AddComponent<Engine::Camera::Camera>();
        Add<Orv::Ecs::CameraBrainComponent>(_world->NewEntity()).Brain.Reset(&cameraObject.AddComponent<Engine::Camera::CameraBrain>());
        auto& canvasObject = GameObject::Create("Canvas", nullptr, GameObject::TransformKind::Rect);
        _canvas = &canvasObject.AddComponent<Engine::Ui::Canvas>();
        auto& container = GameObject::Create("HealthBars", &canvasObject.GetTransform(), GameObject::TransformKind::Rect);
        const auto hud = _world->NewEntity();
        Add<Orv::Ui::CanvasComponent>(hud).Canvas = &canvasObject;
        Add<Orv::Ui::HealthBarContainerComponent>(hud).HealthBarContainer.Reset(container.GetRectTransform());

        Build([](Engine::Ecs::SystemGroup& group) {
            group.Add<ApplyDamageSystem>();
            group.Add<Orv::Ui::FloatingTextSystem>();
            group.Add<Orv::Ecs::ReleaseToPoolSystem>();
            group.Add<Orv::Ecs::DelaySystem>();
        });
        // Build fills the base fixture's group; this second group is filled and initialised by
        // hand, and TearDown destroys it the same way.
        _late.Add<Orv::Ui::AnchoredUiSystem>();
        _late.Init();
    }
    void TearDown() override
    {
        // Both groups go before the asset manager is disposed, because they share the data that
        // points to it.
        _group.Destroy();
        _late.Destroy();
        _manager->Dispose();
        Engine::Assets::AssetManager::Clear();
        CombatFixture::TearDown();
    }

    // One frame of the battle: the update group, the pump that resumes loads, the late group.
    void FullFrame()
    {
        // Placing comes last so that a text created in this frame's update already has its
        // position when the frame ends.
        Frame();
        Engine::Async::MainThreadPump::Require().Pump();
        _late.Run();
    }

    // The anchor is the unit's own transform, so destroying the unit's game object also takes away
    // the pivot of the texts over it.
    std::int32_t Enemy(const glm::vec3& position)
    {
        const auto enemy = Unit(position, "Enemy");
        Add<HealthComponent>(enemy) = HealthComponent{100, 100};
        Add<Orv::Ecs::AnchorComponent>(enemy).WorldAnchor = Get<Orv::Ecs::TransformComponent>(enemy).Transform;
        return enemy;
    }

    std::unique_ptr<Orv::Core::AssetResourceManager> _manager;
    std::shared_ptr<Orv::Core::GlobalConfigStorage> _storage;
    Engine::Camera::Camera* _camera = nullptr;
    Engine::Ui::Canvas* _canvas = nullptr;
    // Takes the address of the base fixture's _shared, so the pointers SetUp stores there later
    // are seen by this group too.
    Engine::Ecs::SystemGroup _late{_owner, &_shared};
};

TEST_F(FloatingTextTest, AHitsNumberStandsOverItsTargetAndIsReleasedAfterItsLifetime)
{
    const auto enemy = Enemy({0, 0, 0});
    FullFrame();  // the first frame with the battle screen's container builds the pools
    // The hit is far larger than the enemy's 100 health, and the text is still expected to show
    // the whole hit, not the health that was left.
    Orv::Ecs::EcsExtensions::SendEvent(_world, ApplyDamageEvent{Pack(enemy), {}, Orv::Ecs::Owner::Player, 1534.9f});
    FullFrame();
    FullFrame();  // applied, shown and placed in the same frame

    ASSERT_EQ(_world->GetStore<FloatingTextViewComponent>().Count(), 1);
    EXPECT_EQ(Count<Orv::Ui::FloatingTextRequest>(), 0);
    const auto text = _world->GetFilter<Engine::Ecs::Include<FloatingTextViewComponent>>().First();
    auto* view = Get<FloatingTextViewComponent>(text).View.Get();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetGameObject().ActiveInHierarchy());
    ASSERT_NE(view->TextElement(), nullptr);
    // 1534.9 is cut to 1534 and shown in thousands with one decimal and a comma, giving 1,5K.
    EXPECT_EQ(view->TextElement()->GetText(), "- 1,5K") << "the damage is truncated and abbreviated in the style's format";

    const glm::vec3 offset = Get<Orv::Ui::AnchoredUiOffsetComponent>(text).Offset;
    const float radius = glm::length(offset);
    // The offset is checked against a range, as the exact spot within the band is not fixed by the
    // test.
    EXPECT_GE(radius, 20.0f);
    EXPECT_LE(radius, 34.0f) << "inside the innermost ring of the configured band";
    EXPECT_GT(offset.y, 0.0f) << "above the anchor, within the centred sector";
    // The expected place is the anchor's projection on the canvas plus the text's own offset, with
    // half a unit of tolerance.
    const glm::vec3 over = Orv::Ecs::UITools::WorldPositionToLocalCanvasPoint(*_camera, *_canvas, {0, 0, 0}, false);
    const glm::vec3 placed = view->GetTransform().LocalPosition();
    EXPECT_NEAR(placed.x, over.x + offset.x, 0.5f);
    EXPECT_NEAR(placed.y, over.y + offset.y, 0.5f);

    const float lifeTime = _storage->FloatingTextConfig->LifeTime();
    // The text's frame counted 0.1 s already; stop one frame short of its lifetime.
    for (int frame = 0; (frame + 2) * 0.1f < lifeTime; ++frame) {
        // With a lifetime of 1 s, for example, this runs 8 times; with the frame already counted
        // that makes 0.9 s.
        FullFrame();
    }
    EXPECT_TRUE(Has<FloatingTextViewComponent>(text)) << "not before its lifetime ends";
    // The first of these frames reaches the lifetime and the others leave room for the release to
    // be carried out.
    for (int frame = 0; frame < 3; ++frame) {
        FullFrame();
    }
    EXPECT_EQ(_world->GetStore<FloatingTextViewComponent>().Count(), 0);
    EXPECT_FALSE(view->GetGameObject().ActiveSelf()) << "the widget went back to its pool";
}

TEST_F(FloatingTextTest, ATextWhosePivotIsGoneIsTakenDownAndOneOutOfViewIsHidden)
{
    const auto enemy = Enemy({0, 0, 0});
    const auto aside = Enemy({500, 0, 0});
    FullFrame();
    for (const auto target : {enemy, aside}) {
        // 5 damage leaves both enemies alive, so what happens to the texts comes from their
        // anchors alone.
        Orv::Ecs::EcsExtensions::SendEvent(_world, ApplyDamageEvent{Pack(target), {}, Orv::Ecs::Owner::Player, 5.0f});
    }
    FullFrame();
    FullFrame();
    ASSERT_EQ(_world->GetStore<FloatingTextViewComponent>().Count(), 2);
    Orv::Ui::FloatingTextView* hidden = nullptr;
    for (const auto text : _world->GetFilter<Engine::Ecs::Include<FloatingTextViewComponent>>()) {
        auto* view = Get<FloatingTextViewComponent>(text).View.Get();
        // The text is recognised by its anchor's place, so the order in which the filter yields
        // the two does not matter.
        if (Get<Orv::Ecs::AnchorComponent>(text).WorldAnchor->Position() == glm::vec3(500, 0, 0)) {
            hidden = view;
        }
    }
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->GetGameObject().ActiveSelf()) << "its anchor is far outside the view";

    // Destroys the scene object at once while the enemy's entity stays, so the text loses its
    // pivot before the next frame.
    GameObject::DestroyImmediate(&Get<Orv::Ecs::TransformComponent>(enemy).Transform->GetGameObject());
    FullFrame();  // the late run asks for the release
    FullFrame();  // the next update group gives the widget back
    // The text that remains is the hidden one: being out of view deactivates a widget but does not
    // release it.
    EXPECT_EQ(_world->GetStore<FloatingTextViewComponent>().Count(), 1);
}

// Past the first 30 texts of a style, a released text must still go back to its pool: a second burst as
// large as the first reuses every widget instead of making new ones (and leaving the old ones in the scene).
TEST_F(FloatingTextTest, ABurstOfTextsIsServedAgainFromTheSameWidgets)
{
    const auto enemy = Enemy({0, 0, 0});
    FullFrame();
    const auto& container = *Get<Orv::Ui::HealthBarContainerComponent>(
                                 _world->GetFilter<Engine::Ecs::Include<Orv::Ui::HealthBarContainerComponent>>().First())
                                 .HealthBarContainer.Get();
    const auto burst = [&] {
        // Two bursts take 90 of the enemy's 100 health, so it lives through both.
        for (int hit = 0; hit < 45; ++hit) {
            Orv::Ecs::EcsExtensions::SendEvent(_world, ApplyDamageEvent{Pack(enemy), {}, Orv::Ecs::Owner::Player, 1.0f});
        }
        FullFrame();
        FullFrame();
        EXPECT_EQ(_world->GetStore<FloatingTextViewComponent>().Count(), 45);
        // Runs half a second past the lifetime, about five frames, so that every release is done
        // before the count.
        for (float time = 0.0f; time < _storage->FloatingTextConfig->LifeTime() + 0.5f; time += 0.1f) {
            FullFrame();
        }
        EXPECT_EQ(_world->GetStore<FloatingTextViewComponent>().Count(), 0);
    };
    burst();
    // Released widgets stay children of the container, so its child count covers the idle ones as
    // well.
    const std::size_t widgets = container.ChildCount();
    EXPECT_GE(widgets, 45u);
    burst();
    EXPECT_EQ(container.ChildCount(), widgets);
}

} // namespace
