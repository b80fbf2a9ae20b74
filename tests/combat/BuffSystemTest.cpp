/*
 * Exercises how the buff system applies, refreshes, replaces and ends buffs. Each test adds its
 * buffs, starts the group, casts on a victim and compares fields, listed ids and timers after a
 * known number of 0.1 s frames. A buff's kind names the component that holds its saved value and
 * timer, so buffs of different kinds stack while buffs of one kind share that component. Started
 * and Ended are filled by the probe after the buff system, and an event sent by that system is
 * counted one frame later.
 */
#include "BuffFixture.h"

#include "combat/BasicAbilityLinkComponent.h"
#include "combat/BuffComponent.h"
#include "combat/BuffEndedEvent.h"
#include "combat/BuffStartedEvent.h"
#include "combat/BuffStopEvent.h"
#include "combat/BuffUiUpdateRequest.h"
#include "combat/BuffVfxComponent.h"
#include "combat/BuffVfxEndingComponent.h"
#include "combat/BuffViewDespawnEvent.h"
#include "combat/BurningDebuffComponent.h"
#include "combat/ControlLockComponent.h"
#include "combat/CriticalStrikeDealer.h"
#include "combat/DamageBuffComponent.h"
#include "combat/DamageDealerComponent.h"
#include "combat/HealthChangedRequest.h"
#include "combat/SpeedBuffComponent.h"
#include "combat/SpeedDebuffComponent.h"
#include "combat/StanDebuffComponent.h"
#include "combat/TriggerOverTimeComponent.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/shared/SpeedComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/core/Log.h"
#include "hero/AbilityComponent.h"

namespace Orv::Combat {
namespace {

using Orv::Core::BuffEnding;
using Orv::Core::BuffType;
using Orv::Ecs::EcsExtensions;
using Orv::Ecs::SpeedComponent;
using Testing::DataBuff;
using Testing::ValueBuff;

// Victim starts at speed 4, and the speeds expected of it below are worked out from that 4.
class BuffSystemTest : public Testing::BuffFixture {
protected:
    void SetUp() override
    {
        BuffFixture::SetUp();
        Attacker = NewEntity();
        World->GetStore<DamageDealerComponent>().Add(Attacker).Damage = 1.0f;
        Victim = NewEntity();
        World->GetStore<SpeedComponent>().Add(Victim).Speed = 4.0f;
        // Events last a single frame, so they are summed frame by frame; reading the stores once
        // at the end of a test would miss the earlier ones.
        AfterBuffs = [this] {
            Started += Count<BuffStartedEvent>();
            Ended += Count<BuffEndedEvent>();
        };
    }

    float Speed() { return Get<SpeedComponent>(Victim).Speed; }
    // A victim without the list component counts as having no buffs, since the component is taken
    // away with the last id.
    std::vector<std::string> Listed()
    {
        return World->GetStore<BuffComponent>().Has(Victim) ? Get<BuffComponent>(Victim).BuffsAdded
                                                            : std::vector<std::string>{};
    }
    // Gives -1 once the timer's entity is gone, which cannot be mistaken for the positive times
    // the tests expect.
    float TimeLeft(const Engine::Ecs::PackedEntity& timer)
    {
        std::int32_t id = 0;
        return timer.Unpack(World, id) ? Get<Orv::Ecs::DelayComponent>(id).TimeLeft : -1.0f;
    }

    std::int32_t Attacker = 0;
    std::int32_t Victim = 0;
    int Started = 0;
    int Ended = 0;
};

// One value buff on one field: the change while it runs, and the value written back at its end.
TEST_F(BuffSystemTest, AValueBuffChangesItsFieldAndWritesTheSavedValueBack)
{
    struct Case {
        const char* Affected;
        const char* Field;
        BuffType Calculation;
        float Value;
        float Start;
        float During;
    };
    const Case cases[] = {
        {"SpeedComponent", "Speed", BuffType::Multiply, 0.5f, 4.0f, 2.0f},
        {"SpeedComponent", "Speed", BuffType::None, 1.5f, 4.0f, 6.0f},  // anything but Add multiplies
        {"DamageDealerComponent", "Damage", BuffType::Add, 10.0f, 50.0f, 60.0f},
        {"CriticalStrikeDealer", "CritChance", BuffType::Add, 0.1f, 0.2f, 0.3f},
        {"CriticalStrikeDealer", "CritDamage", BuffType::Multiply, 2.0f, 1.5f, 3.0f},
    };
    // Speed appears twice with different calculations, so the calculation's number is added to
    // keep the ids apart.
    auto idOf = [](const Case& c) { return std::string(c.Field) + std::to_string(static_cast<int>(c.Calculation)); };
    for (const Case& c : cases) {
        Add(ValueBuff(idOf(c), "SpeedBuffComponent", c.Affected, c.Field, c.Value, c.Calculation, 0.5f));
    }
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Affected) + "." + c.Field);
        const std::string id = idOf(c);
        // Each case gets a fresh victim that carries all three components at the start value, so
        // whichever field the buff names is there to be changed.
        const std::int32_t victim = NewEntity();
        World->GetStore<SpeedComponent>().Add(victim).Speed = c.Start;
        World->GetStore<DamageDealerComponent>().Add(victim).Damage = c.Start;
        World->GetStore<CriticalStrikeDealer>().Add(victim) = {c.Start, c.Start};
        // Looks the component up on every call, so it reads the current value both during the buff
        // and after its end.
        auto field = [&]() -> float {
            const std::string f = c.Field;
            if (f == "Speed") {
                return Get<SpeedComponent>(victim).Speed;
            }
            if (f == "Damage") {
                return Get<DamageDealerComponent>(victim).Damage;
            }
            return f == "CritChance" ? Get<CriticalStrikeDealer>(victim).CritChance
                                     : Get<CriticalStrikeDealer>(victim).CritDamage;
        };
        Cast(Attacker, victim, {id});
        Frame();
        EXPECT_FLOAT_EQ(field(), c.During);
        // Whatever the value is by then, the end writes back what the buff found.
        Get<SpeedComponent>(victim).Speed = 7.0f;
        Get<DamageDealerComponent>(victim).Damage = 7.0f;
        Get<CriticalStrikeDealer>(victim) = {7.0f, 7.0f};
        // Seven frames in all make 0.7 s, past the 0.5 s duration, so the 7 written above must
        // have given way to the start value.
        Frames(6);
        EXPECT_FLOAT_EQ(field(), c.Start);
        // With its only buff over, the victim loses both the list and the kind's component.
        EXPECT_FALSE(World->GetStore<BuffComponent>().Has(victim));
        EXPECT_FALSE(World->GetStore<SpeedBuffComponent>().Has(victim));
    }
}

TEST_F(BuffSystemTest, ValueBuffsOfDifferentKindsOnOneFieldEachRestoreWhatTheyFound)
{
    Add(ValueBuff("haste", "SpeedBuffComponent", "SpeedComponent", "Speed", 1.5f, BuffType::Multiply, 1.0f));
    Add(ValueBuff("slow", "SpeedDebuffComponent", "SpeedComponent", "Speed", 0.5f, BuffType::Multiply, 2.0f));
    Start();
    Cast(Attacker, Victim, {"haste", "slow"});
    Frame();
    // Applied in list order: haste saves 4 and sets 4 x 1.5 = 6, then slow saves 6 and sets 6 x
    // 0.5 = 3.
    EXPECT_FLOAT_EQ(Speed(), 3.0f);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"haste", "slow"}));
    // Twelve frames so far, 1.2 s: the haste's 1 s is over and the slow's 2 s is not. Writing back
    // the saved 4 also wipes out the slow's change.
    Frames(11);
    EXPECT_FLOAT_EQ(Speed(), 4.0f);  // the haste ended first
    // At 22 frames, 2.2 s, the slow is over too.
    Frames(10);
    EXPECT_FLOAT_EQ(Speed(), 6.0f);  // the slow writes back the hasted value it found
    EXPECT_EQ(Started, 2);
    EXPECT_EQ(Ended, 2);
}

TEST_F(BuffSystemTest, RecastingARunningBuffResetsItsTimerAndNothingElse)
{
    Add(ValueBuff("haste", "SpeedBuffComponent", "SpeedComponent", "Speed", 1.5f, BuffType::Multiply, 1.0f));
    Start();
    Cast(Attacker, Victim, {"haste"});
    Frame();
    Frames(5);
    // The handle is copied before the recast, so the check after it also shows that the same timer
    // entity is reset and not replaced. Six frames have taken 0.6 s off the 1 s.
    const auto timer = Get<SpeedBuffComponent>(Victim).CooldownTimer;
    EXPECT_NEAR(TimeLeft(timer), 0.4f, 1e-4);
    Cast(Attacker, Victim, {"haste"});
    Frame();
    // Reset to the full duration in the buff run, then counted down once at the end of the frame.
    EXPECT_NEAR(TimeLeft(timer), 0.9f, 1e-4);
    // 6 and not 9: the factor is not applied a second time.
    EXPECT_FLOAT_EQ(Speed(), 6.0f);
    EXPECT_EQ(Listed(), std::vector<std::string>{"haste"});
    EXPECT_EQ(Started, 1);
}

TEST_F(BuffSystemTest, SameKindRecastsFollowTheBetterRule)
{
    // Slows: a smaller factor is the better one.
    auto slow = ValueBuff("slow", "SpeedDebuffComponent", "SpeedComponent", "Speed", 0.6f, BuffType::Multiply, 1.0f);
    // Turns the comparison round, so that 0.25 beats 0.6 and 0.9 loses to it.
    slow->GreaterMeansBetter = false;
    auto deep = ValueBuff("deep_slow", "SpeedDebuffComponent", "SpeedComponent", "Speed", 0.25f, BuffType::Multiply, 3.0f);
    deep->GreaterMeansBetter = false;
    auto light = ValueBuff("light_slow", "SpeedDebuffComponent", "SpeedComponent", "Speed", 0.9f, BuffType::Multiply, 0.2f);
    light->GreaterMeansBetter = false;
    Add(slow);
    Add(deep);
    Add(light);
    Start();
    Cast(Attacker, Victim, {"slow"});
    Frame();
    // 4 x 0.6, with 4 kept as the saved value.
    EXPECT_FLOAT_EQ(Speed(), 2.4f);
    const auto timer = Get<SpeedDebuffComponent>(Victim).CooldownTimer;

    // A weaker one keeps the value and still sets the timer to its own (shorter) duration.
    Cast(Attacker, Victim, {"light_slow"});
    Frame();
    EXPECT_FLOAT_EQ(Speed(), 2.4f);
    // The light slow's 0.2 s less one frame. The 0.1 s that remains is why the deep slow below
    // still finds the debuff running.
    EXPECT_NEAR(TimeLeft(timer), 0.1f, 1e-4);

    // A better one replaces the change from the saved value (4 x 0.25, not 2.4 x 0.25); the listed id
    // stays the first one, and no new start is reported.
    Cast(Attacker, Victim, {"deep_slow"});
    Frame();
    EXPECT_FLOAT_EQ(Speed(), 1.0f);
    EXPECT_NEAR(TimeLeft(timer), 2.9f, 1e-4);
    EXPECT_EQ(Listed(), std::vector<std::string>{"slow"});
    EXPECT_EQ(Started, 1);
    // 3.2 s is enough for the 2.9 s left, and the end restores the original 4 whichever slow was
    // last in force.
    Frames(32);
    EXPECT_FLOAT_EQ(Speed(), 4.0f);
    EXPECT_EQ(Ended, 1);
}

TEST_F(BuffSystemTest, ABetterDataBuffReplacesTheDataAndKeepsItsLinks)
{
    auto burn = DataBuff("burn", "BurningDebuffComponent", {{"TargetHpDamagePercent", 0.02}}, 1.0f);
    burn->TriggerOverTime = true;
    burn->TriggerFrameDuration = 0.5f;
    burn->HasVfx = true;
    burn->VfxTemplate = "Effects/Burn";
    auto hot = DataBuff("hot_burn", "BurningDebuffComponent", {{"TargetHpDamagePercent", 0.05}}, 2.0f);
    hot->TriggerOverTime = true;
    hot->TriggerFrameDuration = 0.25f;
    Add(burn);
    Add(hot);
    Start();
    Cast(Attacker, Victim, {"burn"});
    Frame();
    // A copy, not a reference: the second cast overwrites the component, and the old links are
    // needed for the comparison.
    const auto before = Get<BurningDebuffComponent>(Victim);
    EXPECT_FLOAT_EQ(before.TargetHpDamagePercent, 0.02f);
    std::int32_t trigger = 0;
    ASSERT_TRUE(before.TriggerTimer.Unpack(World, trigger));
    // No system in this group ticks the trigger, so its wait is put on by hand; the recast has to
    // remove it.
    World->GetStore<Orv::Ecs::DelayComponent>().Add(trigger).TimeLeft = 0.5f;  // waiting for its next tick

    const std::int32_t other = NewEntity();
    Cast(other, Victim, {"hot_burn"});
    Frame();
    const auto& after = Get<BurningDebuffComponent>(Victim);
    EXPECT_FLOAT_EQ(after.TargetHpDamagePercent, 0.05f);
    EXPECT_EQ(after.TriggerTimer, before.TriggerTimer);
    EXPECT_EQ(after.CooldownTimer, before.CooldownTimer);
    // hot_burn has no effect of its own, yet the entity made for the first burn stays linked.
    EXPECT_EQ(after.VfxEntity, before.VfxEntity);
    EXPECT_NEAR(TimeLeft(after.CooldownTimer), 1.9f, 1e-4);
    // The trigger fires at once and then keeps the better buff's period, data and caster.
    EXPECT_FALSE(World->GetStore<Orv::Ecs::DelayComponent>().Has(trigger));
    const auto& data = Get<TriggerOverTimeComponent>(trigger);
    EXPECT_FLOAT_EQ(data.FrameDuration, 0.25f);
    // The data is held through a base type, so this cast is right only because the buff is known
    // to be of the burning kind.
    EXPECT_FLOAT_EQ(static_cast<const BurningDebuffComponent&>(*data.BuffComponent).TargetHpDamagePercent, 0.05f);
    EXPECT_EQ(data.Source, World->Pack(other));
    // 2.5 s covers the 1.9 s left. Both casts count as one buff, with one start and one end.
    Frames(25);
    EXPECT_FALSE(World->GetStore<BurningDebuffComponent>().Has(Victim));
    EXPECT_EQ(Started, 1);
    EXPECT_EQ(Ended, 1);
}

TEST_F(BuffSystemTest, BuffsThatEndByAttackerWaitForAStopEvent)
{
    // The duration of 0 must not end this buff: it has to last through the 20 frames below until
    // the stop event arrives.
    auto back = ValueBuff("return", "EnemyReturnBuffComponent", "SpeedComponent", "Speed", 2.0f, BuffType::Multiply, 0.0f);
    back->BuffEnding = BuffEnding::ByAttacker;
    Add(back);
    Add(ValueBuff("haste", "SpeedBuffComponent", "SpeedComponent", "Speed", 1.5f, BuffType::Multiply, 5.0f));
    Start();
    Cast(Attacker, Victim, {"return", "haste"});
    Frame();
    // The first buff makes 4 x 2 = 8, which the haste saves before setting 8 x 1.5 = 12.
    EXPECT_FLOAT_EQ(Speed(), 12.0f);
    Cast(Attacker, Victim, {"return"});  // already listed: nothing changes
    Frames(20);
    EXPECT_FLOAT_EQ(Speed(), 12.0f);
    // The event names the victim and no buff id; a buff's BuffEnding decides whether it reacts.
    EcsExtensions::SendEvent<BuffStopEvent>(World, BuffStopEvent{}, World->Pack(Victim));
    Frame();
    // Ended in the frame that holds the event, writing back the 4 it found; the time buff ignores it.
    EXPECT_FLOAT_EQ(Speed(), 4.0f);
    EXPECT_EQ(Listed(), std::vector<std::string>{"haste"});
    Frames(32);
    // The haste found 8 when it started and writes that back, although the buff that had made it 8
    // is already gone. 54 frames have passed, 5.4 s against its 5 s.
    EXPECT_FLOAT_EQ(Speed(), 8.0f);
    EXPECT_EQ(Ended, 2);
}

TEST_F(BuffSystemTest, TheFirstOfTwoSharingBuffsToEndRestoresAndTheOtherRestoresNothing)
{
    // An attacker-ended buff and a timed one of the same kind share one component; when the first
    // takes it away, the second's end must not write back a value it no longer has.
    auto held = ValueBuff("held", "SpeedDebuffComponent", "SpeedComponent", "Speed", 0.5f, BuffType::Multiply, 0.0f);
    held->BuffEnding = BuffEnding::ByAttacker;
    Add(held);
    Add(ValueBuff("timed", "SpeedDebuffComponent", "SpeedComponent", "Speed", 0.5f, BuffType::Multiply, 1.0f));
    Start();
    Cast(Attacker, Victim, {"held"});
    Frame();
    Cast(Attacker, Victim, {"timed"});
    Frame();
    // The timed buff works on the already halved speed: 4 x 0.5 = 2, then 2 x 0.5 = 1. The saved
    // value in the shared component is now 2, no longer 4.
    EXPECT_FLOAT_EQ(Speed(), 1.0f);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"held", "timed"}));
    EcsExtensions::SendEvent<BuffStopEvent>(World, BuffStopEvent{}, World->Pack(Victim));
    Frame();
    EXPECT_FLOAT_EQ(Speed(), 2.0f);  // the shared saved value: the held buff's change stays
    Frames(12);
    // The timed buff's end finds the component gone and leaves the speed alone, but it still
    // clears its id and reports the end.
    EXPECT_FLOAT_EQ(Speed(), 2.0f);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(Ended, 2);
}

TEST_F(BuffSystemTest, TheFirstControlLockToEndRemovesTheLock)
{
    auto stun = DataBuff("stun", "StanDebuffComponent", nlohmann::json::object(), 0.3f);
    stun->HasControlLock = true;
    auto root = ValueBuff("root", "SpeedDebuffComponent", "SpeedComponent", "Speed", 0.0f, BuffType::Multiply, 1.0f);
    root->HasControlLock = true;
    Add(stun);
    Add(root);
    Start();
    Cast(Attacker, Victim, {"stun", "root"});
    Frame();
    EXPECT_TRUE(World->GetStore<ControlLockComponent>().Has(Victim));
    EXPECT_TRUE(World->GetStore<StanDebuffComponent>().Has(Victim));
    // 0.5 s in, the 0.3 s stun is over and the 1 s root still runs. The lock is not counted per
    // holder, so the first end removes it for both.
    Frames(4);
    EXPECT_FALSE(World->GetStore<StanDebuffComponent>().Has(Victim));
    EXPECT_FALSE(World->GetStore<ControlLockComponent>().Has(Victim));
    EXPECT_EQ(Listed(), std::vector<std::string>{"root"});
}

TEST_F(BuffSystemTest, CastsThatCannotApplyAreDroppedAndUnknownIdsLogged)
{
    Add(ValueBuff("haste", "SpeedBuffComponent", "SpeedComponent", "Speed", 1.5f, BuffType::Multiply, 1.0f));
    Add(ValueBuff("sharp", "DamageBuffComponent", "DamageDealerComponent", "Damage", 2.0f, BuffType::Multiply, 1.0f));
    Start();
    Engine::Core::LogCapture log;
    // The unknown id comes first, so the speed check below proves that it does not stop the rest
    // of the list.
    Cast(Attacker, Victim, {"nothing", "haste"});
    Frame();
    EXPECT_EQ(log.Count(Engine::Core::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("NO BUFF:nothing"));
    EXPECT_FLOAT_EQ(Speed(), 6.0f);

    // No list, no component: an empty cast, a value buff whose target lacks the field's component,
    // a gone attacker, a dead victim.
    const std::int32_t bare = NewEntity();
    World->GetStore<SpeedComponent>().Add(bare).Speed = 1.0f;
    Cast(Attacker, bare, {});
    // bare has a speed but no damage component, so there is no field for this buff to change.
    Cast(Attacker, bare, {"sharp"});
    const std::int32_t gone = NewEntity();
    Cast(gone, bare, {"haste"});
    // Deleted after the cast is sent, so the handle goes stale while the cast waits for its frame.
    World->DeleteEntity(gone);
    const std::int32_t dead = NewEntity();
    World->GetStore<SpeedComponent>().Add(dead).Speed = 1.0f;
    World->GetStore<Orv::Ecs::DeadComponent>().Add(dead);
    Cast(Attacker, dead, {"haste"});
    Frame();
    EXPECT_FALSE(World->GetStore<BuffComponent>().Has(bare));
    EXPECT_FALSE(World->GetStore<DamageBuffComponent>().Has(bare));
    // A haste that slipped through would have made either speed 1.5.
    EXPECT_FLOAT_EQ(Get<SpeedComponent>(bare).Speed, 1.0f);
    EXPECT_FLOAT_EQ(Get<SpeedComponent>(dead).Speed, 1.0f);
    // The one start is the haste on Victim from the first frame, counted in the second.
    EXPECT_EQ(Started, 1);
}

TEST_F(BuffSystemTest, ABuffOnTheAbilityEntityIsShownOnItsOwnerAndReported)
{
    auto sharp = ValueBuff("sharp", "DamageBuffComponent", "DamageDealerComponent", "Damage", 2.0f, BuffType::Multiply, 0.5f);
    sharp->UseAbilityEntity = true;
    sharp->HasVfx = true;
    sharp->VfxTemplate = "Effects/Sharp";
    sharp->HasDelayedEnding = true;
    sharp->EnableDelay = 2.0f;
    sharp->DisableAfterDelay = 0.5f;
    Add(sharp);
    Start();
    const std::int32_t ability = NewEntity();
    World->GetStore<DamageDealerComponent>().Add(ability).Damage = 50.0f;
    // The two entities point at each other: the victim links to the ability that takes the change,
    // and the ability names the victim that shows the buff.
    World->GetStore<Orv::Hero::AbilityComponent>().Add(ability).Owner = World->Pack(Victim);
    World->GetStore<BasicAbilityLinkComponent>().Add(Victim).AbilityEntity = World->Pack(ability);
    int despawns = 0;
    // Summed frame by frame, because a despawn event is cleaned up before the test could count it
    // at the end.
    Early = [&] { despawns += Count<BuffViewDespawnEvent>(); };
    Cast(Attacker, Victim, {"sharp"});
    Frame();
    EXPECT_FLOAT_EQ(Get<DamageDealerComponent>(ability).Damage, 100.0f);
    EXPECT_TRUE(World->GetStore<DamageBuffComponent>().Has(ability));
    EXPECT_FALSE(World->GetStore<DamageBuffComponent>().Has(Victim));
    EXPECT_EQ(Listed(), std::vector<std::string>{"sharp"});
    std::int32_t vfx = 0;
    ASSERT_TRUE(Get<DamageBuffComponent>(ability).VfxEntity.Unpack(World, vfx));
    EXPECT_EQ(Get<BuffVfxComponent>(vfx).Target, World->Pack(Victim));
    EXPECT_EQ(Get<BuffVfxComponent>(vfx).Template, "Effects/Sharp");
    // With HasDelayedEnding set, both delays are carried over to the effect entity;
    // DisableAfterDelay arrives there as DisableDelay.
    EXPECT_FLOAT_EQ(Get<BuffVfxEndingComponent>(vfx).EnableDelay, 2.0f);
    EXPECT_FLOAT_EQ(Get<BuffVfxEndingComponent>(vfx).DisableDelay, 0.5f);
    // The start asks for the icon and a bar refresh; the end for the icon's removal and the effect's.
    EXPECT_EQ(Count<BuffUiUpdateRequest>(), 1);
    EXPECT_EQ(Count<HealthChangedRequest>(), 1);
    // 0.8 s in all: the 0.5 s buff has ended and there was a further frame in which its despawn
    // event could be seen.
    Frames(7);
    EXPECT_FLOAT_EQ(Get<DamageDealerComponent>(ability).Damage, 50.0f);
    EXPECT_EQ(despawns, 1);
    // No system in this group consumes the requests, so they pile up: one for the icon from the
    // start and one from the end, but still a single bar refresh.
    EXPECT_EQ(Count<BuffUiUpdateRequest>(), 2);
    EXPECT_EQ(Count<HealthChangedRequest>(), 1);
}

} // namespace
} // namespace Orv::Combat
