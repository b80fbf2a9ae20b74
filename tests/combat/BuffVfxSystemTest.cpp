/*
 * Covers the visual side of buffs: pooled effect views that follow a target, and scene objects
 * shown while a kind of buff runs. The fixture creates effect entities by hand, steps the
 * application so that views can arrive, then runs the group, in which the effect system attaches,
 * moves and releases them. A despawn event, a dead target or a lost anchor sends a view back. The
 * last test does without the fixture and feeds start and end events straight to its own group.
 */
#include "BuffFixture.h"
#include "HeldTemplates.h"

#include "combat/AdditionalBuffVfxProvider.h"
#include "combat/AdditionalVfxSystem.h"
#include "combat/BuffEndedEvent.h"
#include "combat/BuffStartedEvent.h"
#include "combat/BuffTypes.h"
#include "combat/BuffVfxComponent.h"
#include "combat/BuffVfxEndingComponent.h"
#include "combat/BuffVfxSystem.h"
#include "combat/BuffViewDespawnEvent.h"
#include "combat/EffectEndingHolder.h"
#include "combat/FreezeBuffComponent.h"
#include "core/services/IResourceManager.h"
#include "ecs/EcsTypes.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/ObjectTree.h"

#include <map>
#include <set>
#include <vector>

namespace Orv::Combat {
namespace {

using Engine::Scene::GameObject;
using Orv::Ecs::EcsExtensions;

// An eighth of a second is exact in binary, so a delay such as 0.25 runs out after exactly two
// frames with no rounding.
constexpr double Step = 0.125;

// Ice is the normal look and Thaw the ending; the holder names the child to enable and the one to
// disable.
constexpr const char* EndingTemplate = R"({"name": "Frost", "components": [{"type": "EntityReference"},
    {"type": "EffectEndingHolder", "EffectToEnable": "Thaw", "EffectToDisable": "Ice"}],
    "children": [{"name": "Ice"}, {"name": "Thaw"}]})";

class BuffVfxSystemTest : public Testing::BuffFixture {
protected:
    void SetUp() override
    {
        BuffFixture::SetUp();
        // Registered before a template is built, so that the component names in its JSON can be
        // resolved.
        Orv::Ecs::RegisterEcsTypes();
        RegisterBuffTypes();
        Templates.Add("Effects/Frost", EndingTemplate);
        // The last argument holds the template back until Release, which lets a test act before
        // the view exists.
        Templates.Add("Effects/Slow", R"({"name": "Slow", "components": [{"type": "EntityReference"}]})", true);
        Shared.ResourceManager = &Templates;
        Start([](Engine::Ecs::SystemGroup& group) { group.Add<BuffVfxSystem>(); });
        Anchor = &GameObject::Create("Enemy").GetTransform();
        Anchor->SetPosition({3.0f, 0.0f, 4.0f});
        Victim = NewEntity();
        World->GetStore<Orv::Ecs::SpeedComponent>().Add(Victim);
    }

    // Hides the base version, which is not virtual. That is why Frames is repeated below: the base
    // one would skip the application step.
    void Frame(double seconds = Step)
    {
        App.Step();  // the async pump: views handed out by the pools arrive
        BuffFixture::Frame(seconds);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }

    // Makes the effect entity directly, without casting a buff. A negative enable delay means no
    // delayed ending, so the ending component is left off.
    std::int32_t Effect(const std::string& address, float enable = -1.0f, float disable = 0.0f)
    {
        const std::int32_t vfx = NewEntity();
        World->GetStore<BuffVfxComponent>().Add(vfx) = {World->Pack(Victim), address};
        World->GetStore<Orv::Ecs::TransformComponent>().Add(vfx).Transform.Reset(Anchor);
        if (enable >= 0.0f) {
            World->GetStore<BuffVfxEndingComponent>().Add(vfx) = {enable, disable};
        }
        return vfx;
    }
    // Null until the view has arrived.
    Orv::Ecs::EntityReference* View(std::int32_t vfx) { return Get<Orv::Ecs::ViewComponent>(vfx).View.Get(); }
    void Despawn(std::int32_t vfx)
    {
        EcsExtensions::SendEvent<BuffViewDespawnEvent>(World, BuffViewDespawnEvent{}, World->Pack(vfx));
    }

    // The base TearDown destroys the group while App and Templates still exist, since they go only
    // with the fixture object.
    Engine::App::Application App{std::make_unique<Engine::App::HeadlessBackend>(Step)};
    Testing::HeldTemplates Templates;
    Engine::Scene::Transform* Anchor = nullptr;
    std::int32_t Victim = 0;
};

TEST_F(BuffVfxSystemTest, AnEffectFollowsItsAnchorPlaysItsDelayedEndingAndComesBackFresh)
{
    // Two frames of 0.125 s use up the enable delay of 0.25, so Thaw comes on in the third; one
    // more uses up the disable delay, after which Ice goes off.
    const std::int32_t vfx = Effect("Effects/Frost", 0.25f, 0.125f);
    Frame();
    ASSERT_NE(View(vfx), nullptr);
    auto& view = View(vfx)->GetGameObject();
    auto* ice = view.GetTransform().Find("Ice");
    auto* thaw = view.GetTransform().Find("Thaw");
    ASSERT_NE(ice, nullptr);
    ASSERT_NE(thaw, nullptr);
    Frame();
    EXPECT_EQ(view.GetTransform().Position(), glm::vec3(3.0f, 0.0f, 4.0f));
    EXPECT_TRUE(ice->GetGameObject().ActiveSelf());
    EXPECT_FALSE(thaw->GetGameObject().ActiveSelf());
    Anchor->SetPosition({1.0f, 0.0f, 1.0f});
    Frame();  // the enable delay ran out in the frame before
    EXPECT_EQ(view.GetTransform().Position(), glm::vec3(1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(thaw->GetGameObject().ActiveSelf());
    EXPECT_TRUE(ice->GetGameObject().ActiveSelf());
    Frames(2);
    EXPECT_FALSE(ice->GetGameObject().ActiveSelf());

    Despawn(vfx);
    Frame();
    EXPECT_FALSE(World->IsEntityAlive(vfx));
    EXPECT_FALSE(view.ActiveSelf());
    // The next effect of the template gets the same view back, in its normal look.
    const std::int32_t again = Effect("Effects/Frost", 5.0f);
    Frame();
    // The same address means that the view was reused. Its children must be back in their first
    // state, because the ending above turned Thaw on and Ice off.
    ASSERT_EQ(View(again) != nullptr ? &View(again)->GetGameObject() : nullptr, &view);
    EXPECT_TRUE(ice->GetGameObject().ActiveSelf());
    EXPECT_FALSE(thaw->GetGameObject().ActiveSelf());
}

TEST_F(BuffVfxSystemTest, ARemovalBeforeTheViewArrivesWaitsForIt)
{
    const std::int32_t vfx = Effect("Effects/Slow");
    Frame();
    Despawn(vfx);
    // The despawn event is cleaned up after one frame, so the removal has to be remembered until
    // the view arrives; the entity stays alive for that.
    Frames(3);
    EXPECT_TRUE(World->IsEntityAlive(vfx));
    EXPECT_EQ(View(vfx), nullptr);
    Templates.Release("Effects/Slow");
    Frames(3);
    EXPECT_FALSE(World->IsEntityAlive(vfx));
    // Either no clone in the scene or an inactive one will do.
    EXPECT_EQ(GameObject::Find("Slow(Clone)") != nullptr && GameObject::Find("Slow(Clone)")->ActiveSelf(), false);
}

TEST_F(BuffVfxSystemTest, AnEffectGoesBackWhenItsAnchorDiesOrIsGone)
{
    const std::int32_t dying = Effect("Effects/Frost", 5.0f);
    Frame();
    auto* view = View(dying);
    ASSERT_NE(view, nullptr);
    World->GetStore<Orv::Ecs::DeadComponent>().Add(Victim);  // the buff itself is never ended
    Frame();
    EXPECT_FALSE(World->IsEntityAlive(dying));
    EXPECT_FALSE(view->GetGameObject().ActiveSelf());

    // No longer dead, so that only the lost anchor can be the reason for the second removal.
    World->GetStore<Orv::Ecs::DeadComponent>().Remove(Victim);
    const std::int32_t orphan = Effect("Effects/Frost", 5.0f);
    Frame();
    // Anchor points at a destroyed transform from here on and must not be used again.
    GameObject::Destroy(&Anchor->GetGameObject());
    App.Step();
    Frame();
    EXPECT_FALSE(World->IsEntityAlive(orphan));
}

TEST_F(BuffVfxSystemTest, EveryEffectMadeIsKeptForTheNextBuffsPastThePoolsStartRoom)
{
    // More slowed enemies than the pool starts with room for: once they are all released, as many new effects
    // get those same views back and nothing new is made.
    constexpr int Count = BuffVfxSystem::PoolSize + 10;
    // Makes and releases Count effects and returns the views they had. The set drops duplicates,
    // so a full size proves that each effect had its own view, and a missing view shows up as
    // null.
    const auto round = [&] {
        std::vector<std::int32_t> effects;
        for (int i = 0; i < Count; ++i) {
            effects.push_back(Effect("Effects/Frost"));
        }
        Frame();
        std::set<const GameObject*> views;
        for (const auto vfx : effects) {
            views.insert(View(vfx) != nullptr ? &View(vfx)->GetGameObject() : nullptr);
            Despawn(vfx);
        }
        Frame();
        return views;
    };
    const auto first = round();
    ASSERT_EQ(first.size(), static_cast<std::size_t>(Count));
    ASSERT_FALSE(first.contains(nullptr));
    // The same addresses come back, including those of the ten views beyond PoolSize.
    EXPECT_EQ(round(), first);
}

TEST(AdditionalVfxSystemTest, AKindsOwnObjectsShowFromItsStartUntilTheFirstEndAndGoneTargetsAreSkipped)
{
    Engine::App::Application app(std::make_unique<Engine::App::HeadlessBackend>(Step));
    Orv::Core::GlobalConfigStorage storage;
    storage.BuffsConfig = std::make_shared<Orv::Core::BuffsConfig>();
    // Two buffs of one kind. The events carry only a buff id, and this configuration leads from
    // the id to the kind that the provider lists.
    storage.BuffsConfig->_buffsData.push_back(Testing::DataBuff("freeze", "FreezeBuffComponent", {}, 1.0f));
    storage.BuffsConfig->_buffsData.push_back(Testing::DataBuff("deep_freeze", "FreezeBuffComponent", {}, 2.0f));
    Orv::Core::SharedData shared;
    shared.GlobalConfigStorage = &storage;
    auto world = Engine::Ecs::World::Create();
    Engine::Ecs::SystemGroup group(world, &shared);
    group.Add<Orv::Ecs::EventUnpackSystem>();
    group.Add<AdditionalVfxSystem>();
    group.Add<Orv::Ecs::EventCleanUpSystem>();
    group.Init();

    auto& root = GameObject::Create("Enemy");
    auto& frost = GameObject::Create("FrostSkin", &root.GetTransform());
    frost.SetActive(false);
    auto& provider = root.AddComponent<AdditionalBuffVfxProvider>();
    // An entry for another kind stands first, so the right one has to be found by its kind and not
    // by its place.
    provider._vfx.push_back({"SpeedDebuffComponent", {}});
    provider._vfx.push_back({"FreezeBuffComponent", {&frost}});
    const std::int32_t enemy = world->NewEntity();
    provider.AddComponent(enemy, world.get());
    const std::int32_t gone = world->NewEntity();
    provider.AddComponent(gone, world.get());

    auto send = [&](auto event) { EcsExtensions::SendEvent(world.get(), event); };
    // Sent first, with its entity deleted before the run, so skipping it must not keep the later
    // events from being handled.
    send(BuffStartedEvent{"freeze", world->Pack(gone)});
    send(BuffStartedEvent{"freeze", world->Pack(enemy)});
    send(BuffStartedEvent{"deep_freeze", world->Pack(enemy)});
    world->DeleteEntity(gone);
    group.Run();
    EXPECT_TRUE(frost.ActiveSelf());
    send(BuffEndedEvent{"freeze", world->Pack(enemy)});
    group.Run();
    EXPECT_FALSE(frost.ActiveSelf());  // although the deep freeze still runs
    group.Destroy();
}

} // namespace
} // namespace Orv::Combat
