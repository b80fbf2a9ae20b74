/*
 * Sends attacks and direct damage through a group of combat systems and checks the health, death
 * marks, texts and requests that come out. An AttackEvent is resolved into an ApplyDamageEvent in
 * one frame and applied in the next, because a sent event becomes visible at the following
 * unpacking; a test that starts with Attack therefore runs two frames before it reads health, one
 * that starts with Damage a single frame. Results that live for one frame are gathered by the Late
 * probe, which runs after the combat systems and before the clean-up.
 */
#include "combat/ApplyDamageEvent.h"
#include "combat/ApplyDamageSystem.h"
#include "combat/AttackCooldownComponent.h"
#include "combat/AttackEvent.h"
#include "combat/AttackSystem.h"
#include "combat/BuffCasterComponent.h"
#include "combat/CastBuffEvent.h"
#include "combat/CritDebuffComponent.h"
#include "combat/CriticalDamageMarker.h"
#include "combat/CriticalStrikeDealer.h"
#include "combat/CriticalStrikeSystem.h"
#include "combat/DamageDealerComponent.h"
#include "combat/DamageMultiplierComponent.h"
#include "combat/DamageMultiplierSystem.h"
#include "combat/DeadRequest.h"
#include "combat/DeadRequestSystem.h"
#include "combat/HealthChangedRequest.h"
#include "combat/HealthComponent.h"
#include "combat/OnHitFeedbackComponent.h"
#include "combat/TargetComponent.h"
#include "combat/TutorialUndeadState.h"
#include "combat/UndeadBuffComponent.h"
#include "combat/UndeadComponent.h"
#include "ecs/WorldExtension.h"
#include "ecs/links/TransformComponent.h"
#include "ecs/shared/AnchorComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/OnDeathEvent.h"
#include "engine/ecs/DeleteAllSystem.h"
#include "engine/ecs/WorldRandom.h"
#include "hero/PlayerComponent.h"
#include "tests/combat/CombatFixture.h"
#include "ui/FloatingTextRequest.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orv::Combat;
using Orv::Ecs::DeadComponent;
using Orv::Ecs::EcsExtensions;
using Orv::Ecs::OnDeathEvent;
using Orv::Ecs::Owner;
using Orv::Ui::FloatingTextRequest;

// The pipeline's systems in the battle's order, between the event bus; the buffs section would sit after
// the resolver.
class DamagePipelineTest : public Testing::CombatFixture {
protected:
    void SetUp() override
    {
        CombatFixture::SetUp();
        // Filled before Build, which initialises the group. The tests compare a text's Reference
        // by address with the entries of this object, so it must not be replaced once frames have
        // run.
        _configs.FloatingTextConfig = std::make_shared<Orv::Core::FloatingTextConfig>();
        // Order matters within a frame: critical strikes and multipliers have to be settled before
        // ApplyDamageSystem takes health, and DeadRequestSystem follows it so that a lethal hit
        // leaves its DeadComponent in the same frame.
        Build([](Engine::Ecs::SystemGroup& group) {
            group.Add<AttackSystem>();
            group.Add<CriticalStrikeSystem>();
            group.Add<DamageMultiplierSystem>();
            group.Add<ApplyDamageSystem>();
            group.Add<DeadRequestSystem>();
        },
              [](Engine::Ecs::SystemGroup& group) { group.Add<Engine::Ecs::DeleteAllSystem<CriticalDamageMarker>>(); });
        // Assigning it after Build still takes effect because the probe holds a reference to Late,
        // not a copy. Death events must be read here, before the clean-up removes them.
        Late = [this] {
            for (const auto entity : _world->GetFilter<Engine::Ecs::Include<OnDeathEvent>>()) {
                deathEvents.push_back(entity);
            }
            for (const auto entity : _world->GetFilter<Engine::Ecs::Include<FloatingTextRequest>>()) {
                texts.push_back(Get<FloatingTextRequest>(entity));
                // Deleting the request after copying it keeps it from being copied again next
                // frame, so texts.size() is the number of texts made since the vector was last
                // empty.
                _world->DeleteEntity(entity);
            }
        };
    }

    // A damageable enemy with its UI anchor.
    std::int32_t Victim(float health)
    {
        const auto victim = Unit({0, 0, 0}, "Victim");
        Add<HealthComponent>(victim) = HealthComponent{100, health};
        Add<Orv::Ecs::AnchorComponent>(victim).WorldAnchor = Get<Orv::Ecs::TransformComponent>(victim).Transform;
        return victim;
    }
    std::int32_t Attacker(float damage)
    {
        const auto attacker = _world->NewEntity();
        Add<DamageDealerComponent>(attacker).Damage = damage;
        return attacker;
    }
    void Attack(std::int32_t attacker, std::int32_t victim, Owner owner = Owner::Player)
    {
        EcsExtensions::SendEvent(_world, AttackEvent{Pack(attacker), Pack(victim), owner});
    }
    // Enters the pipeline one step later than Attack. The default crit of -1 gives an empty
    // PackedEntity; 0 and above are packed as ids, and that entity then supplies the critical roll
    // and the death source.
    void Damage(std::int32_t victim, float damage, std::int32_t crit = -1)
    {
        EcsExtensions::SendEvent(
            _world, ApplyDamageEvent{Pack(victim), crit >= 0 ? Pack(crit) : Engine::Ecs::PackedEntity{}, Owner::Enemy, damage});
    }
    float HealthOf(std::int32_t entity) { return Get<HealthComponent>(entity).Value; }

    std::vector<std::int32_t> deathEvents;
    std::vector<FloatingTextRequest> texts;
};

TEST_F(DamagePipelineTest, AHitLandsInTheSecondFrameAndItsDeathIsSeenInTheThird)
{
    const auto victim = Victim(10);
    const auto attacker = Attacker(25);
    Attack(attacker, victim);  // frame N

    Frame();  // N+1: resolved into a damage event
    EXPECT_FLOAT_EQ(HealthOf(victim), 10);
    // The resolver has run, yet the count is 0 because the event it sent enters its store at the
    // next unpacking.
    EXPECT_EQ(Count<ApplyDamageEvent>(), 0);
    Frame();  // N+2: applied, and the death marker is there at the end of the frame
    EXPECT_FLOAT_EQ(HealthOf(victim), 0) << "exactly 0, not -15";
    EXPECT_TRUE(Has<DeadComponent>(victim));
    EXPECT_TRUE(deathEvents.empty());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FLOAT_EQ(texts[0].Value, 25) << "the text shows the full damage";
    Frame();  // N+3
    EXPECT_EQ(deathEvents, std::vector<std::int32_t>{victim});
    EXPECT_EQ(Count<DeadRequest>(), 0);

    // Damage sent directly skips the resolver: applied in N+1, death seen in N+2.
    const auto other = Victim(5);
    // 5 - 5 lands on exactly 0, which already counts as a death; no overshoot is needed.
    Damage(other, 5);
    Frame();
    EXPECT_TRUE(Has<DeadComponent>(other));
    Frame();
    EXPECT_EQ(deathEvents.back(), other);
}

// Runs a fresh victim and attacker for each row, with effective chances of 0 or 1, so no row
// depends on a random draw. A debuff of 2 gives 0.5 * 2 = 1, a sure critical of 40; a debuff of 0
// gives 1 * 0 = 0 and the plain 10. The multiplier comes last: 40 * 1.5 = 60.
TEST_F(DamagePipelineTest, CriticalStrikesAndMultipliersFollowTheirTable)
{
    struct Case {
        std::string Name;
        bool HasDealer;
        float Chance;
        float CritDamage;
        float Multiplier;  // 0: no multiplier component
        float DebuffMult;  // < 0: no crit debuff on the target
        float Expected;
        bool Critical;
    };
    const std::vector<Case> cases = {
        {"no dealer never crits", false, 1, 40, 0, -1, 10, false},
        {"chance 0 never crits", true, 0, 40, 0, -1, 10, false},
        {"chance 1 always crits, replacing the damage", true, 1, 40, 0, -1, 40, true},
        {"a multiplier alone", true, 0, 40, 1.5f, -1, 15, false},
        {"the multiplier applies to the critical damage", true, 1, 40, 1.5f, -1, 60, true},
        {"a crit debuff of 0 shields the target", true, 1, 40, 0, 0, 10, false},
        {"a crit debuff of 2 doubles the chance", true, 0.5f, 40, 0, 2, 40, true},
    };
    for (const auto& c : cases) {
        const auto victim = Victim(100);
        const auto attacker = Attacker(10);
        if (c.HasDealer) {
            Add<CriticalStrikeDealer>(attacker) = CriticalStrikeDealer{c.Chance, c.CritDamage};
        }
        if (c.Multiplier > 0) {
            Add<DamageMultiplierComponent>(attacker).Multiplier = c.Multiplier;
        }
        if (c.DebuffMult >= 0) {
            Add<CritDebuffComponent>(victim).CritChanceMult = c.DebuffMult;
        }
        texts.clear();
        Attack(attacker, victim);
        Frame();
        Frame();
        EXPECT_FLOAT_EQ(HealthOf(victim), 100 - c.Expected) << c.Name;
        ASSERT_EQ(texts.size(), 1u) << c.Name;
        EXPECT_EQ(texts[0].Reference, c.Critical ? &_configs.FloatingTextConfig->OutcomingCritDamage()
                                                 : &_configs.FloatingTextConfig->OutcomingDamage())
            << c.Name;
        // The count covers the whole world, so the attacker's component has to be removed below,
        // or the next row with a multiplier would count 2.
        EXPECT_EQ(Count<DamageMultiplierComponent>(), c.Multiplier > 0 ? 1 : 0) << "only the attacker's factor stays";
        if (c.Multiplier > 0) {
            _world->GetStore<DamageMultiplierComponent>().Remove(attacker);
        }
        EXPECT_EQ(Count<CriticalDamageMarker>(), 0) << "markers go at the end of the frame";
    }
}

// Compares the world's generator with a twin of the same seed. Had a chance of 0 drawn a number,
// the two NextUInt values would differ; the comparison takes one value from both, so they stay in
// step for the loop.
TEST_F(DamagePipelineTest, TheRollDrawsFromTheWorldsGeneratorOnlyWhenThereIsAChance)
{
    auto& random = _world->GetResource<Engine::Ecs::WorldRandom>();
    random.Seed(42);
    Engine::Ecs::WorldRandom expected(42);
    const auto victim = Victim(100);
    const auto never = Attacker(1);
    Add<CriticalStrikeDealer>(never) = CriticalStrikeDealer{0, 50};
    Damage(victim, 1, never);
    Frame();
    EXPECT_EQ(random.NextUInt(), expected.NextUInt()) << "a chance of 0 draws nothing";

    const auto half = Attacker(1);
    Add<CriticalStrikeDealer>(half) = CriticalStrikeDealer{0.5f, 50};
    int crits = 0;
    for (int i = 0; i < 20; ++i) {
        // One Fraction from the twin predicts one roll of the system, so a pass may make just one
        // hit. A draw below 0.5 is critical, 0.5 itself is not.
        const float draw = expected.Fraction();
        const float before = HealthOf(victim);
        Damage(victim, 1, half);
        Frame();
        const bool critical = before - HealthOf(victim) == 50;
        EXPECT_EQ(critical, draw < 0.5f) << i;
        crits += critical ? 1 : 0;
        // Without the refill two criticals of 50 would bring health to 0, and later hits would be
        // dropped before a loss could be measured.
        Get<HealthComponent>(victim).Value = 100;
    }
    EXPECT_GT(crits, 0);
    EXPECT_LT(crits, 20);
}

TEST_F(DamagePipelineTest, TwoLethalHitsInOneFrameMakeOneDeath)
{
    const auto victim = Victim(10);
    const auto killer = Attacker(15);
    // Zero chance keeps the damage at 15. The first event takes 10 to 0 and asks for the death;
    // the second, handled in the same frame, finds 0 and stops there.
    Add<CriticalStrikeDealer>(killer) = CriticalStrikeDealer{0, 0};
    Damage(victim, 15, killer);
    Damage(victim, 15, killer);
    Frame();
    EXPECT_FLOAT_EQ(HealthOf(victim), 0);
    EXPECT_EQ(Get<DeadComponent>(victim).DeathSource, Pack(killer)) << "the crit entity is the source";
    EXPECT_EQ(texts.size(), 1u) << "the second hit found 0 and was dropped without a text";
    EXPECT_EQ(Count<HealthChangedRequest>(), 1);
    Frame();
    EXPECT_EQ(deathEvents, std::vector<std::int32_t>{victim});
}

TEST_F(DamagePipelineTest, ASecondDeathRequestForTheDeadChangesNothing)
{
    const auto victim = Victim(10);
    const auto killer = Attacker(1);
    // Made with CreateEntityWith and not sent as an event, so the request is there for the coming
    // frame without an unpacking.
    EcsExtensions::CreateEntityWith(_world, DeadRequest{Pack(victim), Pack(killer), Owner::Player});
    Frame();
    EcsExtensions::CreateEntityWith(_world, DeadRequest{Pack(victim), {}, Owner::None});  // a kill-all
    const auto gone = Victim(10);
    EcsExtensions::CreateEntityWith(_world, DeadRequest{Pack(gone), {}, Owner::None});
    // The packed reference is now stale; the request must still be consumed, without a death
    // event.
    _world->DeleteEntity(gone);
    Frame();
    // A second death event sent in the frame before would show up in this one.
    Frame();
    EXPECT_EQ(deathEvents, std::vector<std::int32_t>{victim});
    EXPECT_EQ(Get<DeadComponent>(victim).DeathSource, Pack(killer));
    EXPECT_EQ(Count<DeadRequest>(), 0);
}

TEST_F(DamagePipelineTest, UndeadHealthlessAndSpentTargetsTakeNothingAndShowNothing)
{
    const auto undead = Victim(50);
    Add<UndeadComponent>(undead);
    const auto buffed = Victim(50);
    Add<UndeadBuffComponent>(buffed);
    const auto spent = Victim(0);
    const auto healthless = Unit({0, 0, 0});
    // The hit is refused for a different reason each time: UndeadComponent, UndeadBuffComponent,
    // health already at 0, and no HealthComponent, which the damage code has to notice before it
    // reads health.
    for (const auto target : {undead, buffed, spent, healthless}) {
        Damage(target, 10);
    }
    Frame();
    EXPECT_FLOAT_EQ(HealthOf(undead), 50);
    EXPECT_FLOAT_EQ(HealthOf(buffed), 50);
    EXPECT_FLOAT_EQ(HealthOf(spent), 0);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(Count<HealthChangedRequest>(), 0);
    EXPECT_EQ(Count<ApplyDamageEvent>(), 0) << "dropped events go at once";
}

TEST_F(DamagePipelineTest, TheTutorialsNoDeathStateLetsHealthFallBelowZeroWithoutDying)
{
    const auto hero = Victim(10);
    Add<TutorialUndeadState>(hero);
    // 10 - 25 stays at -15: the state switches off both the clamp at 0 and the death request. The
    // check for spent health still holds, so the second hit changes nothing.
    Damage(hero, 25);
    Frame();
    EXPECT_FLOAT_EQ(HealthOf(hero), -15);
    EXPECT_EQ(Count<DeadRequest>(), 0);
    EXPECT_FALSE(Has<DeadComponent>(hero));
    Damage(hero, 25);
    Frame();
    EXPECT_FLOAT_EQ(HealthOf(hero), -15) << "further hits are dropped until health is raised";
}

TEST_F(DamagePipelineTest, TheDeadStillLoseHealthAndFeelHitsButDieOnce)
{
    const auto victim = Victim(30);
    // Marked dead while health is still 30, so the hit passes the check for spent health and 30 -
    // 40 = -10 is stored.
    Add<DeadComponent>(victim);
    auto& feedback = Get<Orv::Ecs::TransformComponent>(victim).Transform->GetGameObject()
                         .AddComponent<Engine::Anim::FeedbackPlayer>();
    feedback.Items = Engine::Anim::FeedbackPlayer::ParseItems(R"({"Items": [{"Kind": "Shake", "Duration": 1}]})",
                                                              "hit");
    Add<OnHitFeedbackComponent>(victim).Feedback.Reset(&feedback);
    Damage(victim, 40);
    Frame();
    EXPECT_FLOAT_EQ(HealthOf(victim), -10) << "a dead target is not set back to 0";
    EXPECT_TRUE(feedback.IsPlaying());
    EXPECT_EQ(Count<DeadRequest>(), 0);
    EXPECT_EQ(texts.size(), 1u);
}

TEST_F(DamagePipelineTest, TheHeroSeesIncomingDamageEvenWhenCriticalAndUnanchoredTargetsGetNoText)
{
    const auto hero = Victim(100);
    Add<Orv::Hero::PlayerComponent>(hero);
    const auto enemy = Attacker(5);
    // Chance 1 makes both hits critical, so 30 replaces the dealer's 5 and leaves 100 - 30 = 70.
    // PlayerComponent outranks the critical style when the text is chosen.
    Add<CriticalStrikeDealer>(enemy) = CriticalStrikeDealer{1, 30};
    Attack(enemy, hero, Owner::Enemy);
    const auto unanchored = Unit({0, 0, 0});
    Add<HealthComponent>(unanchored) = HealthComponent{100, 100};
    Attack(enemy, unanchored, Owner::Enemy);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(HealthOf(hero), 70);
    EXPECT_FLOAT_EQ(HealthOf(unanchored), 70);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Reference, &_configs.FloatingTextConfig->IncomingDamage());
    EXPECT_EQ(texts[0].Pivot.Get(), &Get<Orv::Ecs::TransformComponent>(hero).Transform->GetGameObject().GetTransform());
    EXPECT_EQ(Count<HealthChangedRequest>(), 2) << "both bars are asked to refresh";
}

TEST_F(DamagePipelineTest, TheResolverCastsBuffsSkipsDeadReferencesAndClearsEndedCooldowns)
{
    const auto victim = Victim(100);
    const auto caster = Attacker(1);
    Add<BuffCasterComponent>(caster).BuffTypes = {"slow", "burn"};
    Attack(caster, victim, Owner::Tower);
    // Without a DamageDealerComponent this attacker yields no damage event. Nor does the deleted
    // one below, which leaves 100 - 1 = 99.
    const auto noDamage = _world->NewEntity();
    Attack(noDamage, victim);
    const auto gone = Attacker(1);
    Attack(gone, victim);
    _world->DeleteEntity(gone);

    const auto enemy = _world->NewEntity();
    // No system added in SetUp counts delays down, so the timer ends when the test deletes its
    // entity; the cooldown goes once that entity is gone.
    const auto timer = Orv::Ecs::WorldExtension::CreateDelayEntity(_world, 5.0f);
    Add<AttackCooldownComponent>(enemy).DelayEntity = timer;
    std::vector<CastBuffEvent> casts;
    // Replaces the probe set in SetUp, so texts and deaths are not gathered here. It refers to the
    // local casts, so no frame may run after the test body.
    Late = [&] {
        for (const auto entity : _world->GetFilter<Engine::Ecs::Include<CastBuffEvent>>()) {
            casts.push_back(Get<CastBuffEvent>(entity));
        }
    };
    Frame();
    EXPECT_TRUE(Has<AttackCooldownComponent>(enemy));
    _world->DeleteEntity(timer.Id);
    Frame();
    EXPECT_FALSE(Has<AttackCooldownComponent>(enemy));
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_EQ(casts[0].Attacker, Pack(caster));
    EXPECT_EQ(casts[0].Victim, Pack(victim));
    EXPECT_EQ(casts[0].Owner, Owner::Tower);
    EXPECT_EQ(casts[0].BuffTypes, (std::vector<std::string>{"slow", "burn"}));
    EXPECT_FLOAT_EQ(HealthOf(victim), 99) << "one damage event of the three attacks";
}

} // namespace
