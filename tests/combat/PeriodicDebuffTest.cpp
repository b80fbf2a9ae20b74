/*
 * Runs burning and poison debuffs through a shared periodic trigger and checks when their ticks
 * turn into damage and how much. A test casts a buff on a victim and advances fixed steps, while a
 * hook that runs in each frame copies the damage events it sees into a list together with the
 * frame number. The tests then compare that list with the expected frames and amounts. A tick
 * takes two frames to show up as damage, so the number of frames run decides which ticks can be
 * seen.
 */
#include "BuffFixture.h"

#include "combat/ApplyDamageEvent.h"
#include "combat/BasicAbilityLinkComponent.h"
#include "combat/BurningDebuffComponent.h"
#include "combat/BurningDebuffSystem.h"
#include "combat/DamageDealerComponent.h"
#include "combat/HealthComponent.h"
#include "combat/PoisonedDebuffComponent.h"
#include "combat/PoisonedDebuffSystem.h"
#include "combat/TriggerOverTimeComponent.h"
#include "combat/TriggerOverTimeSystem.h"
#include "engine/core/Log.h"
#include "hero/PlayerComponent.h"
#include "perks/PerkComponent.h"

#include <utility>
#include <vector>

namespace Orv::Combat {
namespace {

// Frames of 1/8 s, so that periods and durations count down exactly.
constexpr double Step = 0.125;

// Holds two ready buffs, a victim and the record of hits. In steps of 1/8 s the burn lasts 12
// frames with a period of 4, and the poison lasts 8 frames with a period of 2.
class PeriodicDebuffTest : public Testing::BuffFixture {
protected:
    void SetUp() override
    {
        BuffFixture::SetUp();
        auto burn = Testing::DataBuff("burn", "BurningDebuffComponent", {{"TargetHpDamagePercent", 0.05}}, 1.5f);
        burn->TriggerOverTime = true;
        burn->TriggerFrameDuration = 0.5f;
        Add(burn);
        auto poison = Testing::DataBuff("poison", "PoisonedDebuffComponent", {{"SourceDamagePercent", 0.2}}, 1.0f);
        poison->TriggerOverTime = true;
        poison->TriggerFrameDuration = 0.25f;
        Add(poison);
        Start([](Engine::Ecs::SystemGroup& group) {
            group.Add<TriggerOverTimeSystem>();
            group.Add<BurningDebuffSystem>();
            group.Add<PoisonedDebuffSystem>();
        });
        Early = [this] {
            // Counted up before recording, so the first frame is number 1, as in the frame lists
            // of the tests.
            ++FrameIndex;
            auto& store = World->GetStore<ApplyDamageEvent>();
            for (const auto entity : World->GetFilter<Engine::Ecs::Include<ApplyDamageEvent>>()) {
                // The event is copied into the list, so the tests can read it after its entity is
                // gone.
                Hits.emplace_back(FrameIndex, store.Get(entity));
            }
        };
        Victim = NewEntity();
        // Maximum 400, current 100: kept apart so that a burn of 5% gives 20 from the maximum and
        // would give 5 from the current health.
        World->GetStore<HealthComponent>().Add(Victim) = {400.0f, 100.0f};
    }

    std::vector<int> HitFrames() const
    {
        // A frame appears once per hit, so two hits in one frame would show as a repeated number.
        std::vector<int> frames;
        for (const auto& [frame, hit] : Hits) {
            frames.push_back(frame);
        }
        return frames;
    }

    std::int32_t Victim = 0;
    int FrameIndex = 0;
    std::vector<std::pair<int, ApplyDamageEvent>> Hits;
};

TEST_F(PeriodicDebuffTest, ABurnTicksAtOnceThenEveryPeriodUntilItEndsAndLeavesNothingBehind)
{
    const std::int32_t caster = NewEntity();
    World->GetStore<DamageDealerComponent>().Add(caster).Damage = 1.0f;
    Cast(caster, Victim, {"burn"}, Orv::Ecs::Owner::Tower);
    // 20 frames are 2.5 s, well past the burn's 1.5 s, so a late tick or a leftover component
    // would show.
    Frames(20, Step);
    // Applied in frame 1: ticks made in frames 1, 5 and 9 are seen as damage two frames later; the buff
    // ends in frame 13, before the trigger's next turn.
    EXPECT_EQ(HitFrames(), (std::vector<int>{3, 7, 11}));
    for (const auto& [frame, hit] : Hits) {
        EXPECT_FLOAT_EQ(hit.Damage, 20.0f);  // 5% of the maximum 400, whatever the health is
        EXPECT_EQ(hit.Target, World->Pack(Victim));
        EXPECT_EQ(hit.Owner, Orv::Ecs::Owner::Tower);
        EXPECT_FALSE(hit.CritEntity.IsAlive(World));  // never critical
    }
    EXPECT_EQ(Count<BurningDebuffComponent>(), 0);
    EXPECT_EQ(Count<TriggerOverTimeComponent>(), 0);
}

TEST_F(PeriodicDebuffTest, ARecastTicksAtOnce)
{
    // This caster has no damage component and the burn still ticks, because its damage comes from
    // the victim's health.
    const std::int32_t caster = NewEntity();
    Cast(caster, Victim, {"burn"});
    Frames(2, Step);
    Cast(caster, Victim, {"burn"});
    // Five frames in all: enough to see the recast's tick of frame 3, but not the one the first
    // cast had due in frame 5, which would show in frame 7.
    Frames(3, Step);
    // The recast applied in frame 3 fired the trigger in that frame again, two frames before its turn.
    EXPECT_EQ(HitFrames(), (std::vector<int>{3, 5}));
}

TEST_F(PeriodicDebuffTest, TicksWithoutAVictimOrItsHealthLeaveNoEntityBehind)
{
    Engine::Core::LogCapture log;
    const std::int32_t caster = NewEntity();
    const std::int32_t stone = NewEntity();  // no health
    World->GetStore<DamageDealerComponent>().Add(stone);
    const std::int32_t doomed = NewEntity();
    World->GetStore<HealthComponent>().Add(doomed) = {10.0f, 10.0f};
    Cast(caster, stone, {"burn"});
    Cast(caster, doomed, {"burn"});
    Frame(Step);
    // The burn was applied in frame 1 and its damage is due in frame 3, so the victim disappears
    // while the tick is under way.
    World->DeleteEntity(doomed);
    // Frame 3 is the first in which a hit could be seen, so an empty list here means that the
    // ticks were dropped and are not just late.
    Frames(2, Step);
    EXPECT_TRUE(Hits.empty());
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Error, "hasn't HealthComponent"));
    // Only the stone's buff itself is left: the skipped ticks went with their events.
    EXPECT_EQ(Count<BurningDebuffComponent>(), 1);
    EXPECT_TRUE(World->GetStore<BurningDebuffComponent>().Has(stone));
}

TEST_F(PeriodicDebuffTest, PoisonCountsItsCastersDamage)
{
    // An enemy through its basic ability, a tower through its own damage, a perk through the hero's.
    const std::int32_t enemy = NewEntity();
    const std::int32_t ability = NewEntity();
    World->GetStore<DamageDealerComponent>().Add(ability).Damage = 50.0f;
    // The enemy's own damage differs from its ability's on purpose: 20% of 1 would give 0.2 where
    // the test expects 10.
    World->GetStore<DamageDealerComponent>().Add(enemy).Damage = 1.0f;
    World->GetStore<BasicAbilityLinkComponent>().Add(enemy).AbilityEntity = World->Pack(ability);
    const std::int32_t tower = NewEntity();
    World->GetStore<DamageDealerComponent>().Add(tower).Damage = 30.0f;
    const std::int32_t perk = NewEntity();
    World->GetStore<Orv::Perks::PerkComponent>().Add(perk);
    const std::int32_t hero = NewEntity();
    World->GetStore<Orv::Hero::PlayerComponent>().Add(hero);
    World->GetStore<DamageDealerComponent>().Add(hero).Damage = 15.0f;
    std::vector<std::int32_t> victims;
    for (const std::int32_t caster : {enemy, tower, perk}) {
        victims.push_back(NewEntity());
        World->GetStore<HealthComponent>().Add(victims.back()) = {100.0f, 100.0f};
        Cast(caster, victims.back(), {"poison"});
    }
    // Three frames show the tick of frame 1 alone. The next tick, in frame 3, would be seen in
    // frame 5, so there is one hit per victim.
    Frames(3, Step);
    ASSERT_EQ(Hits.size(), 3u);
    // 20% of the ability's 50, the tower's 30 and the hero's 15. The hits come in the order of the
    // casts.
    EXPECT_FLOAT_EQ(Hits[0].second.Damage, 10.0f);
    EXPECT_FLOAT_EQ(Hits[1].second.Damage, 6.0f);
    EXPECT_FLOAT_EQ(Hits[2].second.Damage, 3.0f);
}

TEST_F(PeriodicDebuffTest, PoisonWithoutItsCasterOrTheHeroDealsNothingWhileTheBuffRuns)
{
    const std::int32_t tower = NewEntity();
    World->GetStore<DamageDealerComponent>().Add(tower).Damage = 30.0f;
    const std::int32_t perk = NewEntity();
    World->GetStore<Orv::Perks::PerkComponent>().Add(perk);  // and no hero in the battle
    const std::int32_t other = NewEntity();
    World->GetStore<HealthComponent>().Add(other) = {100.0f, 100.0f};
    Cast(tower, Victim, {"poison"});
    Cast(perk, other, {"poison"});
    Frame(Step);
    // The buff is already on the victim, but its first damage has not been seen yet.
    World->DeleteEntity(tower);
    Engine::Core::LogCapture log;
    // Six frames in all, short of the poison's eight, so both buffs must still be running at the
    // end.
    Frames(5, Step);
    EXPECT_TRUE(Hits.empty());
    // A missing source is passed over silently, unlike a victim without health, which logs an
    // error.
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 0u);
    EXPECT_TRUE(World->GetStore<PoisonedDebuffComponent>().Has(Victim));
    EXPECT_EQ(Count<PoisonedDebuffComponent>(), 2);  // the two buffs; no tick left over
}

} // namespace
} // namespace Orv::Combat
