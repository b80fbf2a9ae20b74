#include "CombatFixture.h"

#include "combat/AttackByTypeRequest.h"
#include "combat/AttackEvent.h"
#include "combat/BlockTargetComponent.h"
#include "combat/ConeAreaComponent.h"
#include "combat/ConeAttackSystem.h"
#include "combat/ConeAttackTypeComponent.h"
#include "combat/EffectsHolderComponent.h"
#include "combat/OwnerTagComponent.h"
#include "combat/TargetComponent.h"
#include "ecs/links/DisposeRequest.h"
#include "ecs/links/EntityLinkComponent.h"
#include "ecs/time/DelaySystem.h"
#include "ecs/time/ReloadingSystem.h"
#include "hero/EndAttackEvent.h"

#include <vector>

namespace Orv::Combat {
namespace {

constexpr double Step = 0.125;

class ConeAttackSystemTest : public Testing::CombatFixture {
protected:
    void SetUp() override
    {
        CombatFixture::SetUp();
        Build([this](Engine::Ecs::SystemGroup& group) {
            Cone = &group.Add<ConeAttackSystem>();
            group.Add<Orv::Ecs::ReloadingSystem>();
            group.Add<Orv::Ecs::DelaySystem>();
        });
        // The fighter at the origin facing +z; its cone 1 wide at the pivot, 3 wide 5 ahead.
        Fighter = Unit({0.0f, 0.0f, 0.0f}, "Fighter");
        Area = _world->NewEntity();
        auto& cone = Add<ConeAttackTypeComponent>(Fighter);
        cone = {1.0f, 3.0f, 5.0f, 1.0f, 0.25f, Pack(Area)};
        Add<EffectsHolderComponent>(Fighter);
        Add<OwnerTagComponent>(Fighter).Owner = Orv::Ecs::Owner::Enemy;
        Add<ConeAreaComponent>(Area).Pivot.Reset(&Engine::Scene::GameObject::Find("Fighter")->GetTransform());
        Add<Orv::Ecs::EntityLinkComponent>(Area).Link = Pack(Fighter);
        Target = Unit({0.0f, 0.0f, 3.0f}, "Target");
        Bystander = Unit({0.5f, 0.0f, 3.5f}, "Bystander");
        Add<TargetComponent>(Fighter).Target = Pack(Target);
        Late = [this] {
            ++FrameIndex;
            auto& events = _world->GetStore<AttackEvent>();
            for (const auto entity : _world->GetFilter<Engine::Ecs::Include<AttackEvent>>()) {
                EXPECT_EQ(events.Get(entity).Victim, Pack(Target));
                EXPECT_EQ(events.Get(entity).Attacker.Id, Area);
                EXPECT_EQ(events.Get(entity).Owner, Orv::Ecs::Owner::Enemy);
                Hits.push_back(FrameIndex);
            }
            if (Has<Orv::Hero::EndAttackEvent>(Fighter)) {
                Ended.push_back(FrameIndex);
            }
        };
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Frame(Step);
        }
    }
    void Strike() { Add<AttackByTypeRequest>(Fighter); }
    void MoveTarget(const glm::vec3& position)
    {
        Engine::Scene::GameObject::Find("Target")->GetTransform().SetPosition(position);
    }

    ConeAttackSystem* Cone = nullptr;
    std::int32_t Fighter = 0;
    std::int32_t Area = 0;
    std::int32_t Target = 0;
    std::int32_t Bystander = 0;
    int FrameIndex = 0;
    std::vector<int> Hits;
    std::vector<int> Ended;
};

TEST_F(ConeAttackSystemTest, AStrikeHitsOnlyTheTargetAtOnceAndEveryTickUntilItsLifetime)
{
    Strike();
    Frames(3);
    Strike();  // while the area is active: ignored, the attack time is not restarted
    Frames(9);
    // Strikes in frames 1, 3, 5 and 7 (every quarter second), each seen in the next frame; the area's time
    // runs out in frame 8 and the fighter hears of it in frame 10.
    EXPECT_EQ(Hits, (std::vector<int>{2, 4, 6, 8}));
    EXPECT_EQ(Ended, std::vector<int>{10});
    EXPECT_FALSE(Has<BlockTargetComponent>(Fighter));
    EXPECT_FALSE(Has<BlockTargetComponent>(Area));

    // Idle again: a new request starts a new attack.
    Hits.clear();
    Strike();
    Frames(2);
    EXPECT_EQ(Hits, std::vector<int>{14});
}

TEST_F(ConeAttackSystemTest, AStrikeLandsOnlyWhileTheTargetStandsInside)
{
    Strike();
    Frame(Step);
    MoveTarget({0.0f, 0.0f, 6.0f});  // beyond the far edge
    Frames(2);
    MoveTarget({1.3f, 0.0f, 4.5f});  // inside, near the widening edge
    Frames(2);
    MoveTarget({0.0f, 0.0f, -0.1f});  // beside the pivot, slightly behind it
    Frames(2);
    EXPECT_EQ(Hits, (std::vector<int>{2, 6}));
}

TEST_F(ConeAttackSystemTest, TheAreaTestHoldsTheEdgesAndTheFarLimit)
{
    Strike();
    Frame(Step);  // the first strike computed the corners
    struct Case {
        glm::vec3 Position;
        bool Inside;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, true},    {{0.0f, 0.0f, 5.0f}, true},  {{0.0f, 0.0f, 5.1f}, false},
        {{1.5f, 0.0f, 5.0f}, true},    {{1.6f, 0.0f, 4.9f}, false}, {{-1.4f, 0.0f, 4.5f}, true},
        {{0.2f, 0.0f, -0.01f}, false}, {{0.0f, 3.0f, 4.5f}, false},  // higher than the pivot: must be nearer
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cone->CheckPositionInArea(Area, c.Position), c.Inside)
            << c.Position.x << " " << c.Position.y << " " << c.Position.z;
    }
}

TEST_F(ConeAttackSystemTest, AFighterThatDiesOrGoesTakesItsAreaWithoutAnEnd)
{
    Strike();
    Frame(Step);
    Add<Orv::Ecs::DisposeRequest>(Fighter);
    Frame(Step);
    EXPECT_FALSE(_world->IsEntityAlive(Area));
    Frames(10);
    EXPECT_TRUE(Ended.empty());
    EXPECT_EQ(Hits, std::vector<int>{2});
}

} // namespace
} // namespace Orv::Combat
