/*
 * Checks the static lookups of WorldExtension against a small world that each test fills by hand:
 * spots by id, a buff component by a type given at run time, and the closing of open screens or
 * popups. The fixture pairs an application, in which scene objects are made, with an ECS world for
 * the entities. Components refer from the world to the scene objects, so the tests also destroy an
 * object while its component stays behind. No system group runs here; each lookup is called
 * directly.
 */
#include "ecs/EcsExtensions.h"
#include "ecs/WorldExtension.h"
#include "ecs/shared/BuffComponentTypes.h"
#include "ecs/shared/IGameScreen.h"
#include "ecs/shared/PopupComponent.h"
#include "ecs/shared/ScreenComponent.h"
#include "ecs/shared/SpotComponent.h"
#include "ecs/shared/SpotViewComponent.h"
#include "ecs/shared/TowerComponent.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Orv::Ecs;
using Engine::Scene::GameObject;

class TestSpotView final : public SpotView {};

// Factor lets the test see that the pointer it gets back leads to the stored component (0.4) and
// not to a fresh one (0).
struct SlowBuffComponent : IBuffComponent {
    float Factor = 0.0f;
};

struct PlainCounterComponent {
    int Value = 0;
};

class RecordingScreen final : public IGameScreen {
public:
    void Close() override { ++Closes; }
    int Closes = 0;
};

class WorldLookupsTest : public ::testing::Test {
protected:
    // A null view leaves the SpotViewComponent off altogether, which is a different case from a
    // component whose view is destroyed later.
    std::int32_t Spot(int id, SpotView* view, bool tower)
    {
        const std::int32_t entity = _world->NewEntity();
        EcsExtensions::AddComponent<SpotComponent>(entity, _world).Id = id;
        if (view != nullptr) {
            EcsExtensions::AddComponent<SpotViewComponent>(entity, _world).SpotView.Reset(view);
        }
        if (tower) {
            EcsExtensions::AddComponent<TowerComponent>(entity, _world);
        }
        return entity;
    }
    SpotView* NewView(const char* name) { return &GameObject::Create(name).AddComponent<TestSpotView>(); }
    RecordingScreen& NewScreen(const char* name) { return GameObject::Create(name).AddComponent<RecordingScreen>(); }

    Engine::App::Application _app{std::make_unique<Engine::App::HeadlessBackend>(0.1)};
    std::shared_ptr<Engine::Ecs::World> _owner = Engine::Ecs::World::Create();
    Engine::Ecs::World* _world = _owner.get();
};

TEST_F(WorldLookupsTest, SpotsByIdTellSpotsFromTowers)
{
    SpotView* free = NewView("Spot1");
    const std::int32_t freeSpot = Spot(1, free, false);
    const std::int32_t onlyTower = Spot(2, NewView("Tower2"), true);
    Spot(3, nullptr, false);
    // A tower built on spot 5 came first in the filter; the spot itself follows.
    const std::int32_t tower5 = Spot(5, NewView("Tower5"), true);
    SpotView* spot5 = NewView("Spot5");
    Spot(5, spot5, false);

    struct Case {
        int Id;
        std::int32_t Entity;
        SpotView* View;
    };
    // Id 2 has a view, but its entity carries a tower, so the entity is found and the view is not.
    // Id 3 exists without a view component and gives -1, just like the unknown id 99. For id 5 the
    // two lookups settle on different entities: the entity lookup takes the first match, tower5,
    // while the view lookup passes over the tower and returns spot5.
    const std::vector<Case> cases{
        {1, freeSpot, free}, {2, onlyTower, nullptr}, {3, -1, nullptr}, {5, tower5, spot5}, {99, -1, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE("spot " + std::to_string(c.Id));
        EXPECT_EQ(WorldExtension::GetSpotEntity(_world, c.Id), c.Entity);
        EXPECT_EQ(WorldExtension::GetSpotView(_world, c.Id), c.View);
    }

    // Only the scene object goes; the SpotViewComponent stays on its entity, so the lookup still
    // finds the component and has to check what it refers to.
    GameObject::DestroyImmediate(&free->GetGameObject());
    EXPECT_EQ(WorldExtension::GetSpotView(_world, 1), nullptr) << "a destroyed view is none, not a dangling one";
}

TEST_F(WorldLookupsTest, BuffComponentsByRuntimeType)
{
    BuffComponentTypes::Register<SlowBuffComponent>();
    const std::int32_t slowed = _world->NewEntity();
    EcsExtensions::AddComponent<SlowBuffComponent>(slowed, _world).Factor = 0.4f;
    EcsExtensions::AddComponent<PlainCounterComponent>(slowed, _world);
    const std::int32_t other = _world->NewEntity();
    EcsExtensions::AddComponent<PlainCounterComponent>(other, _world);

    const IBuffComponent* buff = nullptr;
    ASSERT_TRUE(
        WorldExtension::GetBuffComponent(slowed, _world, Engine::Ecs::ComponentType::Of<SlowBuffComponent>(), buff));
    ASSERT_NE(dynamic_cast<const SlowBuffComponent*>(buff), nullptr);
    EXPECT_EQ(dynamic_cast<const SlowBuffComponent*>(buff)->Factor, 0.4f);

    struct Case {
        const char* Name;
        std::int32_t Entity;
        Engine::Ecs::ComponentType Type;
    };
    struct NeverStoredComponent : IBuffComponent {};
    const std::vector<Case> absent{
        {"not held", other, Engine::Ecs::ComponentType::Of<SlowBuffComponent>()},
        {"never stored in this world", slowed, Engine::Ecs::ComponentType::Of<NeverStoredComponent>()},
        {"no type", slowed, Engine::Ecs::ComponentType()},
    };
    // Each case starts with buff pointing here, so the null check proves that a failed lookup
    // clears the output instead of leaving the old pointer.
    const SlowBuffComponent stale;
    for (const auto& c : absent) {
        SCOPED_TRACE(c.Name);
        buff = &stale;
        EXPECT_FALSE(WorldExtension::GetBuffComponent(c.Entity, _world, c.Type, buff));
        EXPECT_EQ(buff, nullptr);
    }

    EXPECT_THROW(WorldExtension::GetBuffComponent(slowed, _world,
                                                  Engine::Ecs::ComponentType::Of<PlainCounterComponent>(), buff),
                 std::logic_error)
        << "a held component that is no buff";
}

TEST_F(WorldLookupsTest, HidingClosesEveryOpenScreenOrEveryOpenPopup)
{
    auto& first = NewScreen("First");
    auto& overlay = NewScreen("Overlay");
    auto& popup = NewScreen("Popup");
    auto& gone = NewScreen("Gone");
    for (auto* screen : {&first, &overlay, &gone}) {
        EcsExtensions::CreateEntityWith<ScreenComponent>(_world).View.Reset(screen);
    }
    EcsExtensions::CreateEntityWith<PopupComponent>(_world).View.Reset(&popup);
    // The ScreenComponent of this screen stays in the world, so hiding the screens has to pass
    // over an entity whose view is gone.
    GameObject::DestroyImmediate(&gone.GetGameObject());

    WorldExtension::HideCurrentPopup(_world);
    EXPECT_EQ(popup.Closes, 1);
    EXPECT_EQ(first.Closes + overlay.Closes, 0);

    WorldExtension::HideCurrentScreen(_world);
    EXPECT_EQ(first.Closes, 1);
    EXPECT_EQ(overlay.Closes, 1);
    // Still 1 from the popup call: closing the screens does not reach popup entities.
    EXPECT_EQ(popup.Closes, 1);
}

} // namespace
