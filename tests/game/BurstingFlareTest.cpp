// The bursting flare: the victims in the box ahead of the hero, taken once per use, are hit at the clip's
// named events with the damage of each hit's number, get the ability's buff and a massive-hit effect, and
// are thrown onto the strike's centre line.
#include "AbilityFixture.h"

#include "hero/AnimationCommandRequest.h"
#include "hero/AttackState.h"
#include "hero/DirectionComponent.h"

#include "combat/AoETargetGroupComponent.h"
#include "combat/DamageMultiplierComponent.h"
#include "combat/TargetComponent.h"
#include "core/world/EffectRequest.h"
#include "ecs/shared/DeadComponent.h"

namespace {

using namespace Orv::Hero;

// Hits at 0.2 (first name), 0.4 (second name) and 0.6 (first name again); a footstep between is no hit.
constexpr const char* Controller = R"({
  "Parameters": [{"Name": "Ability", "Type": "Trigger"}, {"Name": "Ability_Options", "Type": "Int", "Default": -1},
                 {"Name": "Flip", "Type": "Bool"}],
  "Clips": [{"Name": "Flare", "Length": 0.9, "Events": [
      {"Time": 0.2, "Function": "AnimationEvent", "String": "Hit_A"},
      {"Time": 0.4, "Function": "AnimationEvent", "String": "Hit_B"},
      {"Time": 0.5, "Function": "AnimationEvent", "String": "Footstep"},
      {"Time": 0.6, "Function": "AnimationEvent", "String": "Hit_A"}]}],
  "States": [{"Name": "Idle"}]
})";

class BurstingFlareTest : public Testing::AbilityFixture {
protected:
    void SetUp() override
    {
        SetUpWorld(Controller);
        Flare = Ability({{"$type", "BurstingFlareAbility"},
                         {"Id", "flare"},
                         {"_animationId", 4},
                         {"_animationName", "Flare"},
                         {"_attackEventNames", {"Hit_A", "Hit_B"}},
                         {"_jumpPower", 1.0},
                         {"_targetBuff", "burn"},
                         {"_levels", {{{"_level", 1}, {"Distance", 6}, {"Width", 2}, {"Damages", {10, 25}}}}}});
        Add<Orv::Combat::DamageMultiplierComponent>(Flare).Multiplier = 2.0f;
    }
    int Effects() { return Count<Orv::Core::EffectRequest>(); }
    std::int32_t Flare = 0;
};

TEST_F(BurstingFlareTest, VictimsInTheBoxAreHitOncePerEventWithTheDamageOfTheHitsNumber)
{
    // Two colliders on one view: still one victim, hit once a hit.
    const auto doubled = Enemy({0.5f, 0.0f, 3.0f});
    auto& second = Get<Orv::Ecs::TransformComponent>(doubled).Transform->GetGameObject().AddComponent<Engine::Physics::SphereCollider>();
    second.Center = {0.0f, 0.8f, 0.0f};
    const auto other = Enemy({-0.6f, 0.0f, 5.0f});
    const auto beyond = Enemy({0.0f, 0.0f, 8.0f});
    const auto aside = Enemy({3.0f, 0.0f, 3.0f});
    const auto dead = Enemy({0.0f, 0.0f, 2.0f});
    Add<Orv::Ecs::DeadComponent>(dead);

    Use(Flare);
    std::vector<float> losses;
    float last = Health(doubled);
    for (int frame = 0; frame < 25; ++frame) {
        Step();
        if (Health(doubled) != last) {
            losses.push_back(last - Health(doubled));
            last = Health(doubled);
        }
        if (frame == 0) {
            EXPECT_TRUE(Has<AttackState>(Hero));
            EXPECT_EQ(Get<Orv::Ecs::AnimatorComponent>(Hero).Animator->GetInteger("Ability_Options"), 4);
        }
    }
    // Hits numbered 0, 1, 0: 10, 25, 10, doubled by the ability's multiplier.
    EXPECT_EQ(losses, (std::vector<float>{20.0f, 50.0f, 20.0f}));
    EXPECT_FLOAT_EQ(Health(other), 10.0f);
    for (const auto untouched : {beyond, aside, dead}) {
        EXPECT_FLOAT_EQ(Health(untouched), 100.0f);
    }
    // The group holds each victim once; every hit gave each victim the buff and a massive-hit effect.
    const auto group = Get<Orv::Combat::TargetComponent>(Flare).Target;
    std::int32_t groupEntity = 0;
    ASSERT_TRUE(group.Unpack(_world, groupEntity));
    EXPECT_EQ(Get<Orv::Combat::AoETargetGroupComponent>(groupEntity).Targets,
              (std::vector<Engine::Ecs::PackedEntity>{Pack(doubled), Pack(other)}));
    EXPECT_EQ(Casts.size(), 6u);
    for (const auto& cast : Casts) {
        EXPECT_EQ(cast.BuffTypes, (std::vector<std::string>{"burn"}));
        EXPECT_EQ(cast.Attacker, Pack(Flare));
    }
    EXPECT_EQ(Effects(), 6);
    // Thrown onto the strike's line (x = 0) at ground height, keeping their way along it.
    for (const auto& [victim, z] : {std::pair{doubled, 3.0f}, std::pair{other, 5.0f}}) {
        const glm::vec3 at = Get<Orv::Ecs::TransformComponent>(victim).Transform->Position();
        EXPECT_NEAR(at.x, 0.0f, 1e-4f);
        EXPECT_NEAR(at.y, 0.0f, 1e-4f);
        EXPECT_NEAR(at.z, z, 1e-4f);
    }
    EXPECT_FALSE(Has<AttackState>(Hero)) << "the attack ends with the clip";
}

TEST_F(BurstingFlareTest, ANewUseReplacesTheGroupAndAnEmptyBoxHitsNoOne)
{
    const auto enemy = Enemy({0.0f, 0.0f, 3.0f});
    Use(Flare);
    Step(20);  // the hits and the victim's last jump are over
    const float afterFirst = Health(enemy);
    const auto firstGroup = Get<Orv::Combat::TargetComponent>(Flare).Target;
    ASSERT_TRUE(firstGroup.IsAlive(_world));

    // The enemy leaves the box: the next use deletes the old group and makes none, so nothing is hit.
    Get<Orv::Ecs::TransformComponent>(enemy).Transform->SetPosition({0.0f, 0.0f, 20.0f});
    Step();
    Use(Flare);
    Step(12);
    EXPECT_FALSE(firstGroup.IsAlive(_world));
    EXPECT_FLOAT_EQ(Health(enemy), afterFirst);

    // With its owner gone a use does nothing: no commands wait.
    _world->DeleteEntity(Hero);
    Use(Flare);
    Step();
    EXPECT_EQ(Count<AnimationCommandRequest>(), 0);
}

} // namespace
