/*
 * Checks that a stun switches an enemy's AI off for as long as it runs, one frame late at both
 * ends. SetUp lists a stun and a haste, then starts the group with the AI system ahead of the buff
 * system, so a start or end that the buff system reports is read in the frame after. The tests
 * cast on entities with and without AI and read AiDisabledFlag.
 */
#include "BuffFixture.h"

#include "battle/AiDisabledFlag.h"
#include "battle/ForceStoppedFlag.h"
#include "combat/BuffAiDisableSystem.h"
#include "ecs/shared/AiBehaviourComponent.h"
#include "ecs/shared/SpeedComponent.h"

namespace Orv::Combat {
namespace {

using Orv::Battle::AiDisabledFlag;

class BuffAiDisableSystemTest : public Testing::BuffFixture {
protected:
    void SetUp() override
    {
        BuffFixture::SetUp();
        auto stun = Testing::DataBuff("stun", "StanDebuffComponent", nlohmann::json::object(), 0.3f);
        stun->HasControlLock = true;
        Add(stun);
        Add(Testing::ValueBuff("haste", "SpeedBuffComponent", "SpeedComponent", "Speed", 2.0f,
                               Orv::Core::BuffType::Multiply, 1.0f));
        // The empty first argument adds nothing after the buff system; the second puts this system
        // before it, which the one-frame delays below depend on.
        Start({}, [](Engine::Ecs::SystemGroup& group) { group.Add<BuffAiDisableSystem>(); });
        Attacker = NewEntity();
        World->GetStore<Orv::Ecs::SpeedComponent>().Add(Attacker);
    }

    // Adds the AI component that the hero in the first test lacks, and without which a stun leaves
    // no flag.
    std::int32_t Enemy()
    {
        const std::int32_t enemy = NewEntity();
        World->GetStore<Orv::Ecs::AiBehaviourComponent>().Add(enemy);
        World->GetStore<Orv::Ecs::SpeedComponent>().Add(enemy).Speed = 1.0f;
        return enemy;
    }
    bool Disabled(std::int32_t entity) { return World->GetStore<AiDisabledFlag>().Has(entity); }

    std::int32_t Attacker = 0;
};

TEST_F(BuffAiDisableSystemTest, AStunStopsAnEnemyTheFrameAfterItLandsAndReleasesItAfterItEnds)
{
    const std::int32_t enemy = Enemy();
    const std::int32_t hero = NewEntity();  // no AI
    World->GetStore<Orv::Ecs::SpeedComponent>().Add(hero);
    Cast(Attacker, enemy, {"stun"});
    Cast(Attacker, hero, {"stun"});
    Frame();
    EXPECT_FALSE(Disabled(enemy));  // the start event is seen next frame
    Frame();
    EXPECT_TRUE(Disabled(enemy));
    EXPECT_FALSE(Disabled(hero));
    Frames(2);
    EXPECT_TRUE(Disabled(enemy));
    Frames(2);  // the stun ended in the first of these; its end is seen in the second
    EXPECT_FALSE(Disabled(enemy));
}

TEST_F(BuffAiDisableSystemTest, AnyBuffEventReevaluatesButOnlyAStunStopsAndGoneOrForcedEnemiesAreSkipped)
{
    const std::int32_t hasted = Enemy();
    const std::int32_t gone = Enemy();
    const std::int32_t stunned = Enemy();
    const std::int32_t forced = Enemy();
    World->GetStore<Orv::Battle::ForceStoppedFlag>().Add(forced);
    Cast(Attacker, hasted, {"haste"});
    Cast(Attacker, gone, {"stun"});
    Cast(Attacker, stunned, {"stun"});
    Cast(Attacker, forced, {"stun"});
    Frame();
    // Deleted after its stun was applied but before the start event is read, so the event names an
    // entity that no longer exists.
    World->DeleteEntity(gone);
    Frame();
    EXPECT_FALSE(Disabled(hasted));
    EXPECT_TRUE(Disabled(stunned));
    EXPECT_FALSE(Disabled(forced));  // left to whoever force-stopped it
}

} // namespace
} // namespace Orv::Combat
