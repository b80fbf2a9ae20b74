/*
 * Runs exploding enemies through fixed frames and checks the damage, end-of-attack and dispose
 * signals their attack leaves. Bomber builds an enemy linked to a separate ability entity, a test
 * adds an AttackByTypeRequest to it, and Frames advances the world. The Late callback numbers the
 * frames and copies the events it finds into vectors, which the tests compare with exact frame
 * numbers.
 */
#include "CombatFixture.h"

#include "combat/ApplyDamageEvent.h"
#include "combat/AttackByTypeRequest.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/BuffCasterComponent.h"
#include "combat/CriticalStrikeDealer.h"
#include "combat/DamageDealerComponent.h"
#include "combat/ExplosionAttackComponent.h"
#include "combat/ExplosionAttackSystem.h"
#include "combat/PrewarmEffectRequest.h"
#include "combat/OwnerTagComponent.h"
#include "combat/TargetComponent.h"
#include "ecs/links/DisposeRequest.h"
#include "ecs/time/DelaySystem.h"
#include "hero/BasicAbilityComponent.h"
#include "hero/EndAttackEvent.h"

#include <vector>

namespace Orv::Combat {
namespace {

// An eighth of a second is exact in binary, so the 0.25 s wind-up is two whole steps and the
// expected frame numbers don't drift through rounding.
constexpr double Step = 0.125;

class ExplosionAttackSystemTest : public Testing::CombatFixture {
protected:
    void SetUp() override
    {
        CombatFixture::SetUp();
        Build([](Engine::Ecs::SystemGroup& group) {
            group.Add<ExplosionAttackSystem>();
            group.Add<Orv::Ecs::DelaySystem>();
        });
        Hero = Unit({0.0f, 0.0f, 0.0f}, "Hero");
        // The counter goes up before anything is recorded, so the first frame is 1. Hits and
        // HitFrames are filled together and share their indices.
        Late = [this] {
            ++FrameIndex;
            auto& events = _world->GetStore<ApplyDamageEvent>();
            for (const auto entity : _world->GetFilter<Engine::Ecs::Include<ApplyDamageEvent>>()) {
                Hits.push_back(events.Get(entity));
                HitFrames.push_back(FrameIndex);
            }
            for (const auto entity : _world->GetFilter<Engine::Ecs::Include<Orv::Hero::EndAttackEvent>>()) {
                (void)entity;
                // Just the frame is kept, not which enemy ended its attack, so a test reading
                // EndFrames should have a single attacker.
                EndFrames.push_back(FrameIndex);
            }
        };
    }

    // An exploding enemy at `position` whose basic attack deals 40 within 2 (and would cast and crit).
    std::int32_t Bomber(const glm::vec3& position, bool dieAfter)
    {
        const std::int32_t enemy = Unit(position, "Bomber");
        Add<ExplosionAttackComponent>(enemy) = {dieAfter, 0.25f, "Effects/Blast"};
        Add<OwnerTagComponent>(enemy).Owner = Orv::Ecs::Owner::Enemy;
        Add<TargetComponent>(enemy).Target = Pack(Hero);
        const std::int32_t ability = _world->NewEntity();
        Add<Orv::Hero::BasicAbilityComponent>(ability).MaxDistance = 2.0f;
        Add<DamageDealerComponent>(ability).Damage = 40.0f;
        // The critical strike and the buff are here so that the check for exactly 40 damage proves
        // the blast leaves them out.
        Add<CriticalStrikeDealer>(ability) = {1.0f, 3.0f};
        Add<BuffCasterComponent>(ability).BuffTypes = {"stun"};
        Add<BasicAbilityLinkComponent>(enemy).AbilityEntity = Pack(ability);
        return enemy;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Frame(Step);
        }
    }

    std::int32_t Hero = 0;
    int FrameIndex = 0;
    std::vector<ApplyDamageEvent> Hits;
    std::vector<int> HitFrames;
    std::vector<int> EndFrames;
};

TEST_F(ExplosionAttackSystemTest, AnEnemyInReachDealsOnePlainHitAfterItsWindUpAndGoes)
{
    const std::int32_t enemy = Bomber({0.0f, 0.0f, 2.0f}, true);  // exactly at its reach
    Add<AttackByTypeRequest>(enemy);
    Frame(Step);
    Add<AttackByTypeRequest>(enemy);  // during the wind-up: one blast per enemy
    Frames(6);
    ASSERT_EQ(Hits.size(), 1u);
    EXPECT_EQ(Hits[0].Target, Pack(Hero));
    EXPECT_FLOAT_EQ(Hits[0].Damage, 40.0f);  // no critical strike, no buffs: straight damage
    EXPECT_FALSE(Hits[0].CritEntity.IsAlive(_world));
    EXPECT_EQ(Hits[0].Owner, Orv::Ecs::Owner::Enemy);
    // Sent 0.25 s after the request in frame 1, the blast goes off in frame 3 and is seen in frame 4.
    EXPECT_EQ(HitFrames, std::vector<int>{4});
    EXPECT_TRUE(Has<Orv::Ecs::DisposeRequest>(enemy));
    // An enemy set to die after its blast gets a dispose request in place of an end-of-attack
    // event.
    EXPECT_TRUE(EndFrames.empty());
    // The blast's particle pools were prepared once, in the first frame with an exploding enemy.
    ASSERT_EQ(Count<PrewarmEffectRequest>(), 1);
}

TEST_F(ExplosionAttackSystemTest, ATargetOutOfReachOrGoneTakesNothingAndTheEnemyMayStrikeAgain)
{
    // At 2.5 from the hero and a reach of 2 the blast misses, and with dieAfter off the enemy must
    // survive it.
    const std::int32_t far = Bomber({0.0f, 0.0f, 2.5f}, false);
    Add<AttackByTypeRequest>(far);
    Frames(4);
    EXPECT_TRUE(Hits.empty());
    EXPECT_FALSE(Has<Orv::Ecs::DisposeRequest>(far));
    Frames(4);
    // Half a second is four steps of 0.125, so the blast in frame 3 gives 3 + 4 = 7.
    EXPECT_EQ(EndFrames, std::vector<int>{7});  // half a second after the blast in frame 3

    // At distance 1 the same enemy is within reach, so its new request must bring the first hit.
    Engine::Scene::GameObject::Find("Bomber")->GetTransform().SetPosition({0.0f, 0.0f, 1.0f});
    Add<AttackByTypeRequest>(far);
    Frames(4);
    EXPECT_EQ(Hits.size(), 1u);

    Add<AttackByTypeRequest>(far);
    Frame(Step);
    // The target is deleted one frame after the request, so the count must stay at the one earlier
    // hit.
    _world->DeleteEntity(Hero);
    Frames(4);
    EXPECT_EQ(Hits.size(), 1u);
}

TEST_F(ExplosionAttackSystemTest, AnEnemyKilledDuringItsWindUpStillExplodesAndKeepsItsFirstDisposeRequest)
{
    const std::int32_t enemy = Bomber({0.0f, 0.0f, 1.0f}, true);
    Add<AttackByTypeRequest>(enemy);
    Frame(Step);
    const auto deathTimer = _world->NewEntity();
    // The enemy is already waiting on a death timer when its own blast asks for disposal.
    // Replacing this request would lose the link to that timer.
    Add<Orv::Ecs::DisposeRequest>(enemy).DelayEntity = Pack(deathTimer);
    Frames(4);
    EXPECT_EQ(Hits.size(), 1u);
    EXPECT_EQ(Get<Orv::Ecs::DisposeRequest>(enemy).DelayEntity, Pack(deathTimer));
}

} // namespace
} // namespace Orv::Combat
