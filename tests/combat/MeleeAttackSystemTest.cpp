// The melee strike: one attack event of the fighter's basic ability on its target per request, the hit effect
// only on a target that still exists, and a request kept while the basic ability is gone.
#include "CombatFixture.h"

#include "combat/AbilityHelper.h"
#include "combat/AttackByTypeRequest.h"
#include "combat/AttackEvent.h"
#include "combat/MeleeAttackComponent.h"
#include "combat/MeleeAttackSystem.h"
#include "combat/OwnerTagComponent.h"
#include "combat/TargetComponent.h"
#include "core/world/EffectRequest.h"
#include "ecs/events/PackedEventComponent.h"

namespace {

using namespace Orv::Combat;
using Orv::Combat::Testing::CombatFixture;

class MeleeAttack : public CombatFixture {
protected:
    std::int32_t Fighter(std::int32_t target)
    {
        // The target is stored as a packed handle, so it can outlast the entity: the test deletes
        // a target after the fighter was built and the handle simply goes stale. The ability set
        // up here is a separate entity, found later through the fighter's link.
        const auto fighter = Unit({0, 0, 0}, "Fighter");
        Add<MeleeAttackComponent>(fighter);
        Add<OwnerTagComponent>(fighter).Owner = Orv::Ecs::Owner::Enemy;
        Add<TargetComponent>(fighter).Target = Pack(target);
        AbilityHelper::InitBasicAbility(_world, fighter, 6, 1.2f);
        Add<AttackByTypeRequest>(fighter);
        return fighter;
    }
    int AttackEvents()
    {
        int count = 0;
        for (const auto carrier : _world->GetFilter<Engine::Ecs::Include<Orv::Ecs::PackedEventComponent>>()) {
            // Events of different types share one carrier component. As gives null for another
            // type, so the comparison adds 1 for an attack and 0 for the rest.
            count += Get<Orv::Ecs::PackedEventComponent>(carrier).EventData.As<AttackEvent>() != nullptr;
        }
        return count;
    }
};

TEST_F(MeleeAttack, StrikesOncePerRequestAndShowsTheHitOnlyOnATargetThatExists)
{
    Build([](Engine::Ecs::SystemGroup& group) { group.Add<MeleeAttackSystem>(); });
    const auto target = Unit({1, 0, 0}, "Target");
    const auto fighter = Fighter(target);
    Frame();
    EXPECT_FALSE(Has<AttackByTypeRequest>(fighter));
    EXPECT_EQ(AttackEvents(), 1);
    EXPECT_EQ(Count<Orv::Core::EffectRequest>(), 1) << "the hit effect at the target";

    const auto gone = Unit({2, 0, 0}, "Gone");
    const auto late = Fighter(gone);
    // Deleted after Fighter packed it and before the frame runs, so the system meets a stale
    // handle.
    _world->DeleteEntity(gone);
    Frame();
    EXPECT_FALSE(Has<AttackByTypeRequest>(late)) << "the request is served even so";
    // The two counts of 1 differ in meaning: the first strike's event has gone and this one is
    // new, while the effect counted below is still the first strike's.
    EXPECT_EQ(AttackEvents(), 1) << "its event goes out all the same: the resolver judges the victim";
    EXPECT_EQ(Count<Orv::Core::EffectRequest>(), 1) << "no new hit effect";

    const auto orphan = Fighter(target);
    std::int32_t ability = Engine::Ecs::NoEntity;
    // Asserted, since the deletion below needs a real entity.
    ASSERT_TRUE(AbilityHelper::GetBasicAbilityValueByLink(_world, orphan, ability));
    _world->DeleteEntity(ability);
    Frame();
    EXPECT_TRUE(Has<AttackByTypeRequest>(orphan)) << "without its basic ability the fighter keeps its request";
}

} // namespace
