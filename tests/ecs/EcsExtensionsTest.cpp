/*
 * Pins down the contract of the component helpers: adding, reading, removing, unpacking references
 * and creating entities. The tests share a fixture with a fresh world and rely on two of its
 * rules: an entity dies with its last component, and its id may then be reused. They also separate
 * the calls that answer false or empty for a missing world from those that throw.
 */
#include "ecs/EcsExtensions.h"

#include <gtest/gtest.h>

namespace Orv::Ecs {
namespace {

using Engine::Ecs::NullReferenceException;

struct Armor {
    int Value = 0;
};
struct Flag {};
struct LateEvent {
    static constexpr bool IsEventData = true;
};

class EcsExtensionsTest : public ::testing::Test {
protected:
    // The raw pointer below is initialised from this owner, so the owner has to be declared first.
    // It also keeps the world object in memory after Destroy(), which lets tests go on calling
    // through the pointer.
    std::shared_ptr<World> _owner = World::Create();
    World* _world = _owner.get();
};

TEST_F(EcsExtensionsTest, RemovingAnAbsentTypeChangesNothing)
{
    const int e = _world->NewEntity();
    EcsExtensions::AddComponent<Armor>(e, _world).Value = 4;
    // The entity never had a Flag. Its Armor must survive untouched, and the entity must not be
    // taken for an empty one and deleted.
    EcsExtensions::RemoveComponent<Flag>(e, _world);
    EXPECT_TRUE(_world->IsEntityAlive(e));
    EXPECT_EQ(EcsExtensions::GetComponent<Armor>(e, _world).Value, 4);
    EXPECT_FALSE(EcsExtensions::TryRemoveComponent<Flag>(e, _world));
}

TEST_F(EcsExtensionsTest, RemovingTheOnlyComponentDeletesTheEntity)
{
    EcsExtensions::CreateEntityWith<Flag>(_world);
    // The creating call hands back the component and not an id, so the test relies on the first
    // entity of a fresh world having id 0.
    const int e = 0;
    const PackedEntity packed = _world->Pack(e);
    EXPECT_EQ(_world->GetComponentsCount(e), 1);
    EXPECT_TRUE(EcsExtensions::Has<Flag>(packed, _world));

    EXPECT_TRUE(EcsExtensions::TryRemoveComponent<Flag>(e, _world));
    // The entity is already gone here. Asking by plain id must still answer false instead of
    // throwing.
    EXPECT_FALSE(EcsExtensions::Has<Flag>(e, _world));
    EXPECT_FALSE(EcsExtensions::Has<Armor>(e, _world));
    EXPECT_FALSE(EcsExtensions::Has<Flag>(packed, _world));
    EXPECT_FALSE(_world->IsEntityAlive(e));
}

TEST_F(EcsExtensionsTest, TryAddAndGetOrAddKeepWhatIsThere)
{
    const int e = _world->NewEntity();
    EXPECT_TRUE(EcsExtensions::TryAddComponent<Armor>(e, _world));
    EXPECT_EQ(EcsExtensions::GetComponent<Armor>(e, _world).Value, 0);
    EcsExtensions::GetComponent<Armor>(e, _world).Value = 9;
    // The refused add must leave the 9 in place rather than reset it to the default 0.
    EXPECT_FALSE(EcsExtensions::TryAddComponent<Armor>(e, _world));
    EXPECT_EQ(EcsExtensions::GetComponent<Armor>(e, _world).Value, 9);

    const int other = _world->NewEntity();
    EcsExtensions::GetOrAddComponent<Flag>(other, _world);
    EcsExtensions::GetOrAddComponent<Armor>(other, _world).Value = 3;
    EXPECT_EQ(EcsExtensions::GetOrAddComponent<Armor>(other, _world).Value, 3);
    // One Armor on e and one on other: the repeated GetOrAddComponent returned the existing
    // component and added none.
    EXPECT_EQ(_world->GetStore<Armor>().Count(), 2);
}

TEST_F(EcsExtensionsTest, AReusedIdFailsTheOldReferenceButAnswersForTheNewEntity)
{
    const int e = _world->NewEntity();
    EcsExtensions::AddComponent<Flag>(e, _world);
    const PackedEntity old = _world->Pack(e);
    EcsExtensions::RemoveComponent<Flag>(e, _world);

    const int reused = _world->NewEntity();
    // Without reuse of the same id the checks below would prove nothing, so the test stops here if
    // the ids differ.
    ASSERT_EQ(reused, e);
    EcsExtensions::AddComponent<Flag>(reused, _world);
    // The packed reference was made for the earlier entity and must not match the new one, while
    // the bare id cannot tell them apart.
    EXPECT_FALSE(EcsExtensions::Has<Flag>(old, _world));
    EXPECT_TRUE(EcsExtensions::Has<Flag>(reused, _world));
}

TEST_F(EcsExtensionsTest, PackedTestsFailWithoutAWorldOrOnADestroyedOne)
{
    const int e = _world->NewEntity();
    EcsExtensions::AddComponent<Flag>(e, _world);
    const PackedEntity packed = _world->Pack(e);
    // With a packed reference a null world means false. The overload that takes a plain id throws
    // instead.
    EXPECT_FALSE(EcsExtensions::Has<Flag>(packed, nullptr));
    _world->Destroy();
    EXPECT_FALSE(EcsExtensions::Has<Flag>(packed, _world));
    EXPECT_TRUE(EcsExtensions::Unpack(_world, std::vector{packed}).empty());
}

TEST_F(EcsExtensionsTest, UnpackKeepsLiveReferencesOnceInArrayOrder)
{
    const int a = _world->NewEntity();
    const int b = _world->NewEntity();
    const int dead = _world->NewEntity();
    for (const int e : {a, b, dead}) {
        EcsExtensions::AddComponent<Flag>(e, _world);
    }
    // The expected result is {b, a}: the dead entity is dropped, b's second entry is skipped, and
    // the order is that of the array, not of creation.
    const std::vector<PackedEntity> refs = {_world->Pack(b), _world->Pack(dead), _world->Pack(a), _world->Pack(b)};
    // Flag is its sole component, so this deletes the entity while refs still holds a reference to
    // it.
    EcsExtensions::RemoveComponent<Flag>(dead, _world);

    EXPECT_EQ(EcsExtensions::Unpack(_world, refs), (std::vector<int>{b, a}));
    EXPECT_TRUE(EcsExtensions::Unpack(nullptr, refs).empty());
}

TEST_F(EcsExtensionsTest, CreateEntityWithAValueCopiesIt)
{
    Armor value{12};
    EcsExtensions::CreateEntityWith(_world, value);
    // Changed after the call, so a component that still reads 12 must be a separate copy.
    value.Value = 1;
    auto& filter = _world->GetFilter<Engine::Ecs::Include<Armor>>();
    ASSERT_EQ(filter.GetEntitiesCount(), 1);
    EXPECT_EQ(EcsExtensions::GetComponent<Armor>(filter.First(), _world).Value, 12);
    EXPECT_EQ(_world->GetComponentsCount(filter.First()), 1);
}

TEST_F(EcsExtensionsTest, EveryHelperRaisesWithoutAWorld)
{
    // The id 0 stands for no real entity; with no world there is nothing to look it up in, so the
    // null check has to come first.
    EXPECT_THROW(EcsExtensions::AddComponent<Armor>(0, nullptr), NullReferenceException);
    EXPECT_THROW(static_cast<void>(EcsExtensions::GetComponent<Armor>(0, nullptr)), NullReferenceException);
    EXPECT_THROW(EcsExtensions::GetOrAddComponent<Armor>(0, nullptr), NullReferenceException);
    EXPECT_THROW(static_cast<void>(EcsExtensions::Has<Armor>(0, nullptr)), NullReferenceException);
    EXPECT_THROW(EcsExtensions::RemoveComponent<Armor>(0, nullptr), NullReferenceException);
    EXPECT_THROW(static_cast<void>(EcsExtensions::TryAddComponent<Armor>(0, nullptr)), NullReferenceException);
    EXPECT_THROW(static_cast<void>(EcsExtensions::TryRemoveComponent<Armor>(0, nullptr)), NullReferenceException);
    EXPECT_THROW(EcsExtensions::CreateEntityWith<Armor>(nullptr), NullReferenceException);
    EXPECT_THROW(EcsExtensions::CreateEntityWith(nullptr, Armor{}), NullReferenceException);
}

TEST_F(EcsExtensionsTest, ALateCallerOnADestroyedWorldGetsAnErrorNotACrash)
{
    using Engine::Ecs::WorldDestroyedException;
    const int e = _world->NewEntity();
    EcsExtensions::AddComponent<Flag>(e, _world);
    // The fixture still owns the world object, so the pointer stays valid and the calls below meet
    // a destroyed world, not freed memory.
    _world->Destroy();
    EXPECT_THROW(EcsExtensions::AddComponent<Armor>(e, _world), WorldDestroyedException);
    EXPECT_THROW(EcsExtensions::SendEvent<LateEvent>(_world), WorldDestroyedException);
    EXPECT_THROW(EcsExtensions::CreateEntityWith<Flag>(_world), WorldDestroyedException);
}

} // namespace
} // namespace Orv::Ecs
