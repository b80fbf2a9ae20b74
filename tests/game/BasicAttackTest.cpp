// Taps of the basic-attack button: the combo's clips in turn, hits at the clips' attack events, each damaging
// the nearest enemy the hero can see, through the damage pipeline.
#include "hero/AbilityComponent.h"
#include "hero/AimingState.h"
#include "hero/AnimatorClips.h"
#include "hero/AttackState.h"
#include "hero/BasicAbilityComponent.h"
#include "hero/ComboComponent.h"
#include "hero/PlayerAbilityFlag.h"
#include "hero/PlayerBasicAbilitySystem.h"
#include "hero/PlayerComponent.h"
#include "hero/UseAbilityEvent.h"

#include "battle/EnemyComponent.h"
#include "combat/AbilityHelper.h"
#include "combat/ApplyDamageSystem.h"
#include "combat/AttackEvent.h"
#include "combat/AttackSystem.h"
#include "combat/CanBeTargetComponent.h"
#include "combat/CriticalStrikeSystem.h"
#include "combat/HitEffectComponent.h"
#include "combat/DamageMultiplierSystem.h"
#include "combat/DeadRequestSystem.h"
#include "combat/HealthComponent.h"
#include "combat/TargetComponent.h"
#include "combat/TargetHelper.h"
#include "core/world/EffectRequest.h"
#include "ecs/EcsExtensions.h"
#include "ecs/links/AnimatorComponent.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/time/DelayComponent.h"
#include "ecs/time/DelaySystem.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "tests/combat/CombatFixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace Orv::Hero;
using Orv::Combat::HealthComponent;
using Orv::Ecs::EcsExtensions;

constexpr int WallLayer = 9;

// Three clips: one hit, one hit, two hits (the last by its string parameter).
constexpr const char* Controller = R"({
  "Parameters": [{"Name": "Combo", "Type": "Int"}],
  "Clips": [
    {"Name": "Shot_Left", "Length": 0.4, "Events": [{"Time": 0.2, "Function": "AttackLeft"}]},
    {"Name": "Shot_Right", "Length": 0.4, "Events": [{"Time": 0.1, "Function": "AttackRight"},
                                                     {"Time": 0.3, "Function": "Footstep"}]},
    {"Name": "Shot_Double", "Length": 0.6, "Events": [{"Time": 0.1, "Function": "AttackLeft"},
                                                       {"Time": 0.4, "Function": "AnimationEvent", "String": "Attack2"}]}],
  "States": [{"Name": "Idle"}]
})";

class BasicAttackTest : public Orv::Combat::Testing::CombatFixture {
protected:
    void SetUp() override
    {
        CombatFixture::SetUp();
        Orv::Combat::TargetHelper::EnvironmentMask = 1u << WallLayer;
        _configs.FloatingTextConfig = std::make_shared<Orv::Core::FloatingTextConfig>();
        Build([](Engine::Ecs::SystemGroup& group) {
            group.Add<PlayerBasicAbilitySystem>();
            group.Add<Orv::Combat::AttackSystem>();
            group.Add<Orv::Combat::CriticalStrikeSystem>();
            group.Add<Orv::Combat::DamageMultiplierSystem>();
            group.Add<Orv::Combat::ApplyDamageSystem>();
            group.Add<Orv::Combat::DeadRequestSystem>();
        },
              [](Engine::Ecs::SystemGroup& group) { group.Add<Orv::Ecs::DelaySystem>(); });

        hero = Unit({0, 0, 0}, "Hero");
        Add<PlayerComponent>(hero);
        auto& animator = Get<Orv::Ecs::TransformComponent>(hero).Transform->GetGameObject().AddComponent<Engine::Anim::Animator>();
        animator.SetController(Engine::Anim::AnimatorController::FromJson(Controller, "Hero.controller"));
        Add<Orv::Ecs::AnimatorComponent>(hero).Animator.Reset(&animator);
        basic = Orv::Combat::AbilityHelper::InitBasicAbility(_world, hero, 10, 8.0f);
        Add<PlayerAbilityFlag>(basic);
        auto& combo = Add<ComboComponent>(basic);
        combo.MaxTimeBetweenAttacks = 0.9f;
        for (const char* name : {"Shot_Left", "Shot_Right", "Shot_Double"}) {
            combo.BasicCombo.push_back(AnimatorClips::Find(_world, hero, name));
        }
        Late = [this] {
            for (const auto entity : _world->GetFilter<Engine::Ecs::Include<Orv::Combat::AttackEvent>>()) {
                hits.push_back({Engine::Core::Time::TimeSinceStart(), Get<Orv::Combat::AttackEvent>(entity).Victim});
            }
            // Nothing plays the effects here: each request is taken once and cleared.
            auto& requests = _world->GetFilter<Engine::Ecs::Include<Orv::Core::EffectRequest>>();
            _due.clear();
            for (const auto entity : requests) {
                _due.push_back(entity);
            }
            for (const auto entity : _due) {
                effects.push_back(Get<Orv::Core::EffectRequest>(entity));
                _world->DeleteEntity(entity);
            }
        };
    }

    std::int32_t Enemy(const glm::vec3& at)
    {
        const auto enemy = Unit(at, "Enemy");
        Add<Orv::Battle::EnemyComponent>(enemy);
        Add<Orv::Combat::CanBeTargetComponent>(enemy);
        Add<HealthComponent>(enemy) = HealthComponent{100, 100};
        return enemy;
    }
    void Wall(const glm::vec3& center, const glm::vec3& size)
    {
        auto& wall = Engine::Scene::GameObject::Create("Wall");
        wall.GetTransform().SetPosition(center);
        wall.SetLayer(WallLayer);
        wall.AddComponent<Engine::Physics::BoxCollider>().Size = size;
    }
    // A tap: the panel's use event, seen by the next run.
    void Tap() { EcsExtensions::SendEvent<UseAbilityEvent>(_world, basic); }
    int Step() { return Get<ComboComponent>(basic).CurrentComboAttack; }

    struct Hit {
        double Time;
        Engine::Ecs::PackedEntity Victim;
    };
    std::vector<Hit> hits;
    std::vector<Orv::Core::EffectRequest> effects;
    std::vector<std::int32_t> _due;
    std::int32_t hero = 0;
    std::int32_t basic = 0;
};

TEST_F(BasicAttackTest, TapsPlayTheComboWithHitsAtTheClipEventsOnTheNearestVisibleEnemy)
{
    const auto hidden = Enemy({0, 0, 2});  // nearest, but behind a wall
    Wall({0, 1, 1}, {3, 2, 0.2f});
    const auto visible = Enemy({4, 0, 0});
    Enemy({6, 0, 0});
    Enemy({20, 0, 0});  // out of reach

    // Tap as soon as the attack allows, for four attacks: steps 0, 1, 2 and 0 again.
    std::vector<int> steps;
    std::vector<double> starts;
    for (int frame = 0; frame < 60 && steps.size() < 4; ++frame) {
        if (!Has<Orv::Ecs::DelayComponent>(basic) && !Has<UseAbilityEvent>(basic)) {
            Tap();
        }
        const bool wasWaiting = Has<Orv::Ecs::DelayComponent>(basic);
        Frame(0.05);
        if (!wasWaiting && Has<Orv::Ecs::DelayComponent>(basic)) {
            steps.push_back(Step());
            starts.push_back(Engine::Core::Time::TimeSinceStart());
            EXPECT_TRUE(Has<AttackState>(hero));
        }
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 0}));
    ASSERT_EQ(starts.size(), 4u);
    for (int frame = 0; frame < 10; ++frame) {
        Frame(0.05);
    }

    // One hit each for the first two clips, two for the third, one for the fourth: each at its event's
    // time after the clip's start: a hit fires in the run after the delay timer ends, and its attack event is
    // seen one run later, so up to two frames of 0.05 s pass after the event's time.
    const std::vector<double> due = {starts[0] + 0.2, starts[1] + 0.1, starts[2] + 0.1, starts[2] + 0.4, starts[3] + 0.2};
    ASSERT_EQ(hits.size(), due.size());
    for (std::size_t i = 0; i < due.size(); ++i) {
        EXPECT_GE(hits[i].Time, due[i] - 1e-6) << "hit " << i;
        EXPECT_LE(hits[i].Time, due[i] + 0.1 + 1e-6) << "hit " << i;
        EXPECT_EQ(hits[i].Victim, Pack(visible)) << "hit " << i;
    }
    EXPECT_EQ(Get<HealthComponent>(visible).Value, 100.0f - 5 * 10.0f);
    EXPECT_EQ(Get<HealthComponent>(hidden).Value, 100.0f);
}

TEST_F(BasicAttackTest, APauseStartsTheComboAgainAndNoEnemyInReachHitsNothing)
{
    Enemy({30, 0, 0});
    Tap();
    Frame(0.05);
    EXPECT_EQ(Step(), 0);
    EXPECT_FALSE(Has<Orv::Combat::TargetComponent>(hero));
    for (int frame = 0; frame < 30; ++frame) {  // 1.5 s: longer than the combo's 0.9 s
        Frame(0.05);
    }
    Tap();
    Frame(0.05);
    EXPECT_EQ(Step(), 0);
    for (int frame = 0; frame < 10; ++frame) {
        Frame(0.05);
    }
    EXPECT_TRUE(hits.empty()) << "the clip plays, its hits carry no target";
}

TEST_F(BasicAttackTest, AHeroThatHoldsATargetKeepsItAndTheAttackEndsAiming)
{
    const auto near = Enemy({2, 0, 0});
    const auto held = Enemy({7, 0, 0});
    Add<Orv::Combat::TargetComponent>(hero).Target = Pack(held);
    Add<AimingState>(hero).Ability = Pack(basic);
    Tap();
    for (int frame = 0; frame < 8; ++frame) {
        Frame(0.05);
    }
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].Victim, Pack(held));
    EXPECT_FALSE(Has<AimingState>(hero));
    (void)near;
}

TEST_F(BasicAttackTest, EachHitPlaysItsEffectAtTheTargetOnlyWhileTheTargetExists)
{
    // One clip with two hits, 0.1 s and 0.4 s in.
    auto& combo = Get<ComboComponent>(basic);
    combo.BasicCombo = {AnimatorClips::Find(_world, hero, "Shot_Double")};
    const auto target = Enemy({4, 0, 0});
    // No camera brain in this world: the camera counts as standing at (0, 0, 1).
    const glm::vec3 toCamera = glm::normalize(glm::vec3(0, 0, 1) - glm::vec3(4, 0, 0));

    Tap();
    for (int frame = 0; frame < 5; ++frame) {
        Frame(0.05);
    }
    ASSERT_EQ(hits.size(), 1u);
    ASSERT_EQ(effects.size(), 1u) << "the first hit's effect";
    EXPECT_EQ(effects[0].Type, Orv::Core::EffectType::BasicHit);
    EXPECT_TRUE(effects[0].EffectPath.empty());
    // At the target's middle (its view raised by one unit without anchors), one unit towards the camera.
    const glm::vec3 expected = glm::vec3(4, 1, 0) + toCamera;
    EXPECT_NEAR(glm::length(effects[0].Position - expected), 0.0f, 1e-4f);

    // A perk's effect for the rest of this attack plays instead of the default; a target gone before the
    // second hit still gets its attack event (the pipeline drops it) but no effect.
    Add<Orv::Combat::HitEffectComponent>(basic).Effect = "Effects/PerkHit";
    _world->DeleteEntity(target);
    for (int frame = 0; frame < 10; ++frame) {
        Frame(0.05);
    }
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_EQ(effects.size(), 1u);

    // The next attack drops the perk's effect; a live target shows it on each hit.
    const auto second = Enemy({3, 0, 0});
    _world->GetStore<Orv::Combat::TargetComponent>().Remove(hero);  // as the attack's end does (not run here)
    EcsExtensions::GetOrAddComponent<Orv::Combat::HitEffectComponent>(basic, _world).Effect = "Effects/Stale";
    Tap();
    Frame(0.05);
    Add<Orv::Combat::HitEffectComponent>(basic).Effect = "Effects/PerkHit";
    for (int frame = 0; frame < 12; ++frame) {
        Frame(0.05);
    }
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[1].EffectPath, "Effects/PerkHit");
    EXPECT_EQ(effects[2].EffectPath, "Effects/PerkHit");
    EXPECT_EQ(hits.back().Victim, Pack(second));
}

} // namespace
