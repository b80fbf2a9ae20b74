// A death in the battle: the killed enemy's reward drop, the death animation and the release of AI enemies
// however their death clip or view turned out, while the hero keeps its entity.
#include "battle/DisposeAfterDeathTimeComponent.h"
#include "battle/EnemyComponent.h"
#include "battle/EnemyDeadSystem.h"
#include "battle/NavigationComponent.h"
#include "battle/OnDeathAnimationSystem.h"
#include "battle/OnEnemyDeathRewardSystem.h"
#include "battle/RewardsComponent.h"
#include "core/profiles/DropResourceEvent.h"
#include "core/profiles/ReasonComponent.h"
#include "ecs/EcsExtensions.h"
#include "ecs/events/EventCleanUpSystem.h"
#include "ecs/events/EventUnpackSystem.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/links/DisposeRequest.h"
#include "ecs/links/EntityReference.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/links/ViewComponent.h"
#include "ecs/pools/ReleaseToPoolSystem.h"
#include "ecs/shared/AiBehaviourComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/OnDeathEvent.h"
#include "ecs/time/DelaySystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemGroup.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

namespace {

using namespace Orv::Battle;
using Engine::Ecs::Include;
using Engine::Scene::GameObject;

// The drops of each frame, read right after their unpacking.
struct DropRecorder final : public Engine::Ecs::IRunSystem {
    // Copies each event out, since the clean-up at the end of the run takes it from the world. The
    // reason is read with Get, so each drop is expected to carry one.
    explicit DropRecorder(std::vector<std::pair<Orv::Core::DropResourceEvent, std::string>>& out) : Out(out) {}
    void Run(Engine::Ecs::SystemGroup& systems) override
    {
        auto* world = systems.GetWorld();
        for (const auto e : world->GetFilter<Include<Orv::Core::DropResourceEvent>>()) {
            Out.emplace_back(world->GetStore<Orv::Core::DropResourceEvent>().Get(e),
                             world->GetStore<Orv::Core::ReasonComponent>().Get(e).Value);
        }
    }
    std::vector<std::pair<Orv::Core::DropResourceEvent, std::string>>& Out;
};

// Takes entities from the kill through reward, animation, disposal and release in one group. Tests
// create entities with or without a view, call Kill, and step the clock with Frame to see who is
// still alive.
class EnemyDeath : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Scene::SceneManager::Reset();
        Engine::Core::Time::Reset();
        Group = std::make_unique<Engine::Ecs::SystemGroup>(W, &Shared);
        Group->Add<Orv::Ecs::EventUnpackSystem>();
        Group->Add<DropRecorder>(Drops);
        // Rewards are handled before disposal and release, while the dead enemy still has its
        // transform and rewards. ReleaseToPoolSystem follows EnemyDeadSystem, so an enemy with
        // nothing to wait for is gone within the same run.
        Group->Add<OnEnemyDeathRewardSystem>();
        Group->Add<OnDeathAnimationSystem>();
        Group->Add<EnemyDeadSystem>();
        Group->Add<Orv::Ecs::ReleaseToPoolSystem>();
        Group->Add<Orv::Ecs::DelaySystem>();
        Group->Add<Orv::Ecs::EventCleanUpSystem>();
        Group->Init();
    }
    void TearDown() override { Engine::Scene::SceneManager::Reset(); }

    // An entity with a view and an animator; an AI enemy also gets its navigation.
    std::int32_t WithView(bool ai)
    {
        auto& object = GameObject::Create("View");
        auto& reference = object.AddComponent<Orv::Ecs::EntityReference>();
        auto& animator = object.AddComponent<Engine::Anim::Animator>();
        const auto entity = W->NewEntity();
        W->GetStore<Orv::Ecs::ViewComponent>().Add(entity).View.Reset(&reference);
        W->GetStore<Orv::Ecs::AnimatorComponent>().Add(entity).Animator.Reset(&animator);
        W->GetStore<Orv::Ecs::TransformComponent>().Add(entity).Transform.Reset(&object.GetTransform());
        if (ai) {
            W->GetStore<EnemyComponent>().Add(entity);
            W->GetStore<Orv::Ecs::AiBehaviourComponent>().Add(entity);
            W->GetStore<NavigationComponent>().Add(entity);
        }
        // Views is indexed by the order of WithView calls; an entity made without this helper has
        // no entry and shifts nothing.
        Views.push_back(&object);
        return entity;
    }
    // The component is the lasting state and the event the moment of death. Both are set because
    // the systems react to the event, which they see in the next Frame.
    void Kill(std::int32_t entity)
    {
        W->GetStore<Orv::Ecs::DeadComponent>().Add(entity);
        Orv::Ecs::EcsExtensions::SendEvent(W.get(), Orv::Ecs::OnDeathEvent{}, W->Pack(entity));
    }
    void Frame(double seconds = 0.1)
    {
        Engine::Core::Time::Advance(seconds);
        Group->Run();
    }
    // Packs the id at the time of the call, so the answer is about whichever entity holds that id
    // then.
    bool Alive(std::int32_t entity) { return W->Pack(entity).IsAlive(W.get()); }

    int Shared = 0;
    std::shared_ptr<Engine::Ecs::World> W = Engine::Ecs::World::Create();
    std::unique_ptr<Engine::Ecs::SystemGroup> Group;
    std::vector<GameObject*> Views;
    std::vector<std::pair<Orv::Core::DropResourceEvent, std::string>> Drops;
};

// Four deaths in the same frame cover an enemy with a dispose time, one without, a hero without
// AI, and an enemy without a view, so none may hold up or drag along another.
TEST_F(EnemyDeath, AiEnemiesAreReleasedWhateverTheirDeathClipOrViewAndTheHeroStays)
{
    const auto timed = WithView(true);
    W->GetStore<DisposeAfterDeathTimeComponent>().Add(timed).Time = 0.45F;
    const auto untimed = WithView(true);
    const auto hero = WithView(false);
    const auto viewless = W->NewEntity();
    W->GetStore<EnemyComponent>().Add(viewless);
    W->GetStore<Orv::Ecs::AiBehaviourComponent>().Add(viewless);
    for (const auto entity : {timed, untimed, hero, viewless}) {
        Kill(entity);
    }
    Frame(); // the deaths are seen
    // Without a dispose time the request is there after the first frame. The enemy without a view
    // is already gone by then, as there is no death to play.
    EXPECT_TRUE(W->GetStore<Orv::Ecs::DisposeRequest>().Has(untimed));
    EXPECT_FALSE(Alive(viewless));
    EXPECT_TRUE(Alive(timed));
    EXPECT_TRUE(Alive(hero));
    // Entries 0 and 2 are the timed enemy and the hero: a dead body stops catching raycasts
    // whether or not it will be released.
    for (auto* view : {Views[0], Views[2]}) {
        EXPECT_EQ(view->Layer(), Engine::Scene::Layers::IgnoreRaycast);
    }
    // The clock reaches 0.4 seconds, still short of the 0.45 set above, even if counted from the
    // kill itself.
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_TRUE(Alive(timed)); // its dispose moment is not there yet
    // At 0.7 seconds, 0.6 have passed since the deaths were seen. That covers the 0.45 and leaves
    // a frame for the expired delay to be noticed.
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_FALSE(Alive(timed));
    EXPECT_FALSE(Alive(untimed));
    EXPECT_TRUE(Alive(hero));
    EXPECT_FALSE(W->GetStore<Orv::Ecs::DisposeRequest>().Has(hero));
}

TEST_F(EnemyDeath, AKilledEnemyDropsItsRewardWhereItDiedAndOneWithoutNothing)
{
    const auto rewarded = WithView(true);
    W->GetStore<RewardsComponent>().Add(rewarded).Resources = {{"soft", 5}};
    // Away from the origin, so a drop with a position that was never filled in would fail the
    // check below.
    Views[0]->GetTransform().SetPosition({3.0F, 0.0F, 4.0F});
    const auto plain = WithView(true);
    Kill(rewarded);
    Kill(plain);
    Frame();
    Frame(); // the drop arrives
    // One event for two deaths: an enemy without RewardsComponent sends nothing at all, not an
    // event with an empty list.
    ASSERT_EQ(Drops.size(), 1U);
    ASSERT_EQ(Drops[0].first.Rewards.size(), 1U);
    EXPECT_EQ(Drops[0].first.Rewards[0].Amount, 5);
    EXPECT_EQ(Drops[0].first.DropPosition, glm::vec3(3.0F, 0.0F, 4.0F));
    EXPECT_EQ(Drops[0].second, "enemies_drop");
}

} // namespace
