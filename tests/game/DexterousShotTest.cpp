// The dexterous shot dashes the hero along its facing to an obstacle or its distance while its shots fire at
// their times on what is in reach and in sight; the hero's collisions with the named layers are off for
// the dash and come back however it ends. The empty ability only locks itself, ends aiming and plays an
// effect.
#include "AbilityFixture.h"

#include "hero/AbilityUse.h"
#include "hero/AimingState.h"
#include "hero/AttackState.h"
#include "hero/DexterousDashComponent.h"

#include "core/world/EffectRequest.h"
#include "ecs/shared/DeadComponent.h"
#include "ecs/time/DelayComponent.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

#include <cmath>

namespace {

using namespace Orv::Hero;
using Engine::Physics::Physics;

// Moves from 0.1 to 0.7: three shots at 0.1, 0.3 and 0.5. "Blink" starts and lands at once.
constexpr const char* Controller = R"({
  "Parameters": [{"Name": "Ability", "Type": "Trigger"}, {"Name": "Ability_Options", "Type": "Int", "Default": -1}],
  "Clips": [{"Name": "Dash", "Length": 0.9, "Events": [
      {"Time": 0.1, "Function": "AnimationEvent", "String": "StartMoving"},
      {"Time": 0.7, "Function": "AnimationEvent", "String": "Landing"}]},
    {"Name": "Blink", "Length": 0.5, "Events": [
      {"Time": 0.3, "Function": "AnimationEvent", "String": "StartMoving"},
      {"Time": 0.3, "Function": "AnimationEvent", "String": "Landing"}]}],
  "States": [{"Name": "Idle"}]
})";

class DexterousShotTest : public Testing::AbilityFixture {
protected:
    void SetUp() override { SetUpWorld(Controller); }

    std::int32_t Shot(const char* clip = "Dash", float distance = 6.0f,
                      const std::vector<std::string>& ignore = {"Enemy", "NoSuchLayer", "Default"})
    {
        return Ability({{"$type", "DexterousShotAbility"},
                        {"Id", "dash"},
                        {"_animationId", 3},
                        {"_animationName", clip},
                        {"_landingEventParam", "Landing"},
                        {"_startMovingEventParam", "StartMoving"},
                        {"_collisionMask", 1u << WallLayer},
                        {"_ignoreLayers", ignore},
                        {"_shotsAmount", 3},
                        {"_levels", {{{"_level", 1}, {"_charges", 2}, {"Distance", distance}, {"DamageRadius", 2},
                                      {"Damage", 15}, {"BuffsToAttacker", {"hero_haste"}}}}}});
    }
    int Dashes() { return Count<DexterousDashComponent>(); }
    bool EnemiesIgnored() { return Physics::GetIgnoreLayerCollision(HeroLayer, EnemyLayer); }
};

TEST_F(DexterousShotTest, TheDashEndsAtAnObstacleWhileTheShotsKeepTheirTimes)
{
    Wall({0.0f, 1.0f, 3.1f}, {4.0f, 2.0f, 0.2f});  // its face at z = 3, half the distance
    const auto nearStart = Enemy({1.5f, 0.0f, 0.0f});
    const auto alongTheWay = Enemy({-1.5f, 0.0f, 2.6f});
    const auto behindTheWall = Enemy({0.0f, 0.0f, 4.2f});
    const auto shot = Shot();

    Use(shot);
    Step();
    EXPECT_TRUE(Has<AttackState>(Hero));
    EXPECT_EQ(Get<Orv::Ecs::AnimatorComponent>(Hero).Animator->GetInteger("Ability_Options"), 3);
    EXPECT_TRUE(EnemiesIgnored());
    EXPECT_EQ(Dash->Switches().Holds(HeroLayer, 0), 0) << "the default layer is never switched";
    EXPECT_EQ(HeroPosition().z, 0.0f) << "held at the start until the moving moment";
    std::vector<double> shotTimes;
    double ended = -1.0;
    for (int frame = 0; frame < 12; ++frame) {
        const std::size_t before = Attacks.size();
        Step();
        if (Attacks.size() > before) {
            shotTimes.push_back(Engine::Core::Time::TimeSinceStart());
        }
        if (ended < 0.0 && Dashes() == 0) {
            ended = Engine::Core::Time::TimeSinceStart();
            EXPECT_FALSE(EnemiesIgnored()) << "collisions back as the dash ends";
        }
    }
    // The dash stopped short of the wall, at the start's height, about halfway through its moving time (a
    // full-length dash would still be moving at 0.7).
    EXPECT_NEAR(HeroPosition().z, 3.0f - AbilityUse::ObstacleGap, 0.05f);
    EXPECT_NEAR(HeroPosition().y, 0.0f, 1e-4f);
    EXPECT_GT(ended, 0.0);
    EXPECT_LE(ended, 0.6 + 1e-6);
    // The shots' attacks are seen a frame after they fire; the first from the start, the last after the
    // dash has ended, each on what was within 2 of the hero then and in its sight.
    const double used = 0.1;
    const std::vector<double> due = {0.1, 0.3, 0.5};
    ASSERT_EQ(shotTimes.size(), due.size());
    for (std::size_t i = 0; i < due.size(); ++i) {
        EXPECT_GE(shotTimes[i] - used, due[i] - 1e-6) << "shot " << i;
        EXPECT_LE(shotTimes[i] - used, due[i] + 0.2 + 1e-6) << "shot " << i;
    }
    EXPECT_FLOAT_EQ(Health(nearStart), 85.0f);
    EXPECT_FLOAT_EQ(Health(alongTheWay), 70.0f);
    EXPECT_FLOAT_EQ(Health(behindTheWall), 100.0f);
    // The level's buffs for the attacker, once; the shots' own (none configured) go to their victims.
    std::vector<std::vector<std::string>> onHero;
    for (const auto& cast : Casts) {
        if (cast.Victim == Pack(Hero)) {
            onHero.push_back(cast.BuffTypes);
        }
    }
    EXPECT_EQ(onHero, (std::vector<std::vector<std::string>>{{"hero_haste"}}));
}

TEST_F(DexterousShotTest, OverlappingDashesShareTheirSwitchesAndGiveThemBackOnDeathAndUnload)
{
    // Already off before any dash: stays off whatever the dashes do.
    Physics::IgnoreLayerCollision(HeroLayer, WallLayer, true);
    const auto shot = Shot("Dash", 6.0f, {"Enemy", "Environment"});
    Use(shot);
    Step();
    Use(shot);
    Step();
    EXPECT_EQ(Dashes(), 2);
    EXPECT_EQ(Dash->Switches().Holds(HeroLayer, EnemyLayer), 2);
    EXPECT_TRUE(EnemiesIgnored());

    // The hero dies mid-dash: both dashes end at once and give their switches back.
    Add<Orv::Ecs::DeadComponent>(Hero);
    Step();
    EXPECT_EQ(Dashes(), 0);
    EXPECT_FALSE(EnemiesIgnored());
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(HeroLayer, WallLayer));

    // A dash still running when the battle ends gives its switches back too.
    _world->GetStore<Orv::Ecs::DeadComponent>().Remove(Hero);
    Use(shot);
    Step();
    ASSERT_TRUE(EnemiesIgnored());
    _group.Destroy();
    EXPECT_FALSE(EnemiesIgnored());
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(HeroLayer, WallLayer));
}

TEST_F(DexterousShotTest, ADashWithNoTimeOrNoLengthIsOneStep)
{
    const struct {
        const char* Name;
        const char* Clip;
        float Distance;
        float EndZ;
    } cases[] = {
        {"moments at the same time", "Blink", 6.0f, 6.0f},
        {"no distance", "Dash", 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Get<Orv::Ecs::TransformComponent>(Hero).Transform->SetPosition({0.0f, 0.0f, 0.0f});
        Step();
        const auto shot = Shot(c.Clip, c.Distance);
        Use(shot);
        Step(10);
        EXPECT_EQ(Dashes(), 0);
        EXPECT_FALSE(EnemiesIgnored());
        const glm::vec3 at = HeroPosition();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        EXPECT_NEAR(at.z, c.EndZ, 1e-4f);
    }
}

TEST_F(DexterousShotTest, TheEmptyAbilityLocksItselfEndsAimingAndPlaysItsEffect)
{
    const auto empty = Ability({{"$type", "EmptyAbility"},
                                {"Id", "empty"},
                                {"_effect", "PlayerLevelUp"},
                                {"_levels", {{{"_level", 1}, {"_charges", 3}, {"_maxDistance", 4}}}}});
    Add<AimingState>(Hero).Ability = Pack(empty);
    Engine::Core::LogCapture log;
    Use(empty);
    Step();
    EXPECT_TRUE(log.Contains(Engine::Core::LogLevel::Info, "USE EMPTY ABILITY"));
    ASSERT_TRUE(Has<Orv::Ecs::DelayComponent>(empty));
    EXPECT_NEAR(Get<Orv::Ecs::DelayComponent>(empty).TimeLeft, 0.4f, 1e-4f) << "half a second, one frame gone";
    EXPECT_FALSE(Has<AimingState>(Hero));
    int effects = 0;
    for (const auto entity : _world->GetFilter<Engine::Ecs::Include<Orv::Core::EffectRequest>>()) {
        const auto& request = Get<Orv::Core::EffectRequest>(entity);
        EXPECT_EQ(request.Type, Orv::Core::EffectType::PlayerLevelUp);
        EXPECT_EQ(request.Parent.Get(), Get<Orv::Ecs::TransformComponent>(Hero).Transform.Get());
        ++effects;
    }
    EXPECT_EQ(effects, 1);
    Step(5);
    EXPECT_FALSE(Has<Orv::Ecs::DelayComponent>(empty));
}

} // namespace
