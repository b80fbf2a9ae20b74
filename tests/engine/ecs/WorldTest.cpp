/*
 * Exercises an entity world end to end: ids are created and recycled, components are attached
 * through typed or runtime-typed stores, and filters and packed references are asked about the
 * result. An entity lives as long as it keeps a component or has not yet been given one, so the
 * order in which components are attached and removed decides whether an id is still alive. The
 * generation of an id ties the tests together: its sign tells alive from dead, and its change on
 * reuse exposes old references. The remaining tests cover the edges, namely ids without a page,
 * ids outside the world, broken preconditions and a world that has been destroyed.
 */
#include "engine/ecs/World.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Ecs {
namespace {

// The zero default matters: tests recognise a reset or absent component by reading 0.0f after some
// other value had been written.
struct Health {
    float Value = 0.0f;
};
// Carries no data; it serves as a second component, so that an entity can lose another one and
// stay alive.
struct Tag {};
// Each N is a distinct component type, which lets one entity hold twenty types without twenty
// hand-written structs.
template <int N>
struct Numbered {
    int Value = N;
};
// Both members own memory of their own, so a copy that shared it would show up when one side is
// changed.
struct Inventory {
    std::string Owner;
    std::vector<int> Items;
};

} // namespace

namespace NamedForStorage {
// The registered name differs from the C++ name on purpose of the lookups below: finding
// "NexusMarker" proves that the macro's text is used and not the type's spelling.
struct Marker {};
ENGINE_ECS_FULL_NAME(Marker, "Buildings.Nexus.NexusMarker")
} // namespace NamedForStorage

namespace {

class WorldTest : public ::testing::Test {
protected:
    // Each test gets its own world, so ids start at 0 again. The shared pointer also keeps the
    // object addressable after Destroy().
    std::shared_ptr<World> _world = World::Create();
};

TEST_F(WorldTest, IdsAreReusedWithANewPositiveGeneration)
{
    const int a = _world->NewEntity();
    const int b = _world->NewEntity();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_GE(_world->GetGeneration(a), 1);

    // Read before the deletion, because the slot's generation changes with it and the old value
    // could not be recovered for the comparison below.
    const int firstGen = _world->GetGeneration(a);
    _world->DeleteEntity(a);
    EXPECT_FALSE(_world->IsEntityAlive(a));
    // A dead slot reports zero or less while a live one reports at least 1, so the sign alone
    // tells them apart.
    EXPECT_LE(_world->GetGeneration(a), 0);

    const int reused = _world->NewEntity();
    EXPECT_EQ(reused, a);
    EXPECT_GE(_world->GetGeneration(reused), 1);
    EXPECT_NE(_world->GetGeneration(reused), firstGen);
    // Still two slots after three creations: the third took over the freed slot instead of growing
    // the world.
    EXPECT_EQ(_world->GetEntitySlotCount(), 2);
}

TEST_F(WorldTest, RemovingTheLastComponentDeletesTheEntity)
{
    const int e = _world->NewEntity();
    auto& health = _world->GetStore<Health>();
    auto& tags = _world->GetStore<Tag>();
    health.Add(e).Value = 5.0f;
    tags.Add(e);

    // With the tag gone, Health is the one component left and the count is 1. Removing that one
    // too takes the entity with it, without any call to DeleteEntity.
    tags.Remove(e);
    EXPECT_TRUE(_world->IsEntityAlive(e));
    EXPECT_EQ(_world->GetComponentsCount(e), 1);

    health.Remove(e);
    EXPECT_FALSE(_world->IsEntityAlive(e));
    EXPECT_FALSE(health.Has(e));
}

TEST_F(WorldTest, DeletingAnEntityDropsAllItsComponents)
{
    const int e = _world->NewEntity();
    _world->GetStore<Health>().Add(e);
    _world->GetStore<Tag>().Add(e);
    _world->DeleteEntity(e);
    EXPECT_FALSE(_world->GetStore<Health>().Has(e));
    EXPECT_FALSE(_world->GetStore<Tag>().Has(e));
    // The count is checked besides Has, since a store could forget the id and still keep its slot
    // counted.
    EXPECT_EQ(_world->GetStore<Health>().Count(), 0);

    // The id comes back clean.
    const int again = _world->NewEntity();
    ASSERT_EQ(again, e);
    EXPECT_EQ(_world->GetComponentsCount(again), 0);
    EXPECT_FALSE(_world->GetStore<Health>().Has(again));
}

template <int... N>
void AddNumbered(World& world, int entity, std::integer_sequence<int, N...>)
{
    ((world.GetStore<Numbered<N>>().Add(entity).Value = N * 10), ...);
}

TEST_F(WorldTest, AnEntityHoldsManyTypesInTheOrderAttached)
{
    // The one-component entity sits beside the twenty-component one to show that growing and
    // deleting the big list leaves a neighbour's list alone.
    const int small = _world->NewEntity();
    _world->GetStore<Tag>().Add(small);
    const int big = _world->NewEntity();
    // The fold over the comma operator runs left to right, so the types are attached as
    // Numbered<0>, Numbered<1> and so on, and each value is ten times its number: 19 gives 190.
    AddNumbered(*_world, big, std::make_integer_sequence<int, 20>{});
    EXPECT_EQ(_world->GetComponentsCount(big), 20);
    EXPECT_EQ(_world->GetStore<Numbered<19>>().Get(big).Value, 190);

    // Removal has to close the gap and keep the order. Of 20 types 19 remain, index 2 is still
    // Numbered<2> and index 3 becomes Numbered<4>; moving the last type into the hole would put
    // Numbered<19> there instead.
    _world->GetStore<Numbered<3>>().Remove(big);
    const auto types = _world->GetComponentTypes(big);
    ASSERT_EQ(types.size(), 19u);
    EXPECT_EQ(types[2], ComponentType::Of<Numbered<2>>());
    EXPECT_EQ(types[3], ComponentType::Of<Numbered<4>>());

    _world->DeleteEntity(big);
    EXPECT_FALSE(_world->GetStore<Numbered<19>>().Has(big));
    EXPECT_EQ(_world->GetComponentTypes(small), (std::vector{ComponentType::Of<Tag>()}));
}

TEST_F(WorldTest, ReadingAnAbsentComponentGivesTheResetSpareSlot)
{
    const int holder = _world->NewEntity();
    const int other = _world->NewEntity();
    auto& store = _world->GetStore<Health>();
    store.Add(holder).Value = 3.0f;

    // The write lands in the spare slot that stands for an absent component. The next Get has to
    // hand it out reset, or 99 would leak into any later read of a missing component. It attaches
    // nothing, and the holder's 3 is untouched.
    store.Get(other).Value = 99.0f;
    EXPECT_EQ(store.Get(other).Value, 0.0f);
    EXPECT_FALSE(store.Has(other));
    EXPECT_EQ(store.Get(holder).Value, 3.0f);
}

// Stores and filters index ids in pages made as ids are given values: an id no page covers, a live one
// whose page was never made, or a negative one reads as absent on every path.
TEST_F(WorldTest, IdsPastTheLastPageReadAsAbsent)
{
    // Creates ids 0 to 2999. Id 2999 is therefore alive but has no Health, while 5000 and the
    // larger ones were not handed out at all.
    for (int i = 0; i < 3000; ++i) {
        _world->NewEntity();
    }
    auto& health = _world->GetStore<Health>();
    health.Add(5).Value = 3.0f;
    Filter& filter = _world->GetFilter<Include<Health>>();
    // The same store seen through its untyped interface, so both lookup paths are held to the same
    // answers.
    const IComponentStore& untyped = *_world->FindStore(ComponentType::Of<Health>());
    for (const int id : {2999, 5000, 1 << 20, std::numeric_limits<int>::max(), -1}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(health.Has(id));
        EXPECT_FALSE(untyped.Has(id));
        // Slot 0 is the answer for an absent component, so it cannot stand for a held one.
        EXPECT_EQ(health.SlotOf(id), 0);
        EXPECT_EQ(health.TryGet(id), nullptr);
        EXPECT_EQ(untyped.Find(id), nullptr);
        EXPECT_FLOAT_EQ(health.Get(id).Value, 0.0f);
        EXPECT_FALSE(filter.Contains(id));
        EXPECT_EQ(_world->GetComponentsCount(id), 0);
    }
    // A live id on a page not made yet joins once it gets a value; its neighbours stay absent.
    health.Add(2999).Value = 7.0f;
    EXPECT_TRUE(health.Has(2999));
    EXPECT_FALSE(health.Has(2998));
    EXPECT_FALSE(health.Has(3000));
    // The filter was taken before this component was added, so its membership has to follow later
    // changes. It ends with two members, ids 5 and 2999.
    EXPECT_TRUE(filter.Contains(2999));
    EXPECT_FLOAT_EQ(health.Get(2999).Value, 7.0f);
    EXPECT_FLOAT_EQ(health.Get(5).Value, 3.0f);
    EXPECT_EQ(filter.GetEntitiesCount(), 2);
}

TEST_F(WorldTest, StoresGrowWithTheEntityCountAndKeepValues)
{
    auto& store = _world->GetStore<Health>();
    std::vector<int> entities;
    for (int i = 0; i < 5000; ++i) {
        const int e = _world->NewEntity();
        // The value is the loop index. A float holds whole numbers up to 4999 exactly, so the
        // comparison below can ask for equality.
        store.Add(e).Value = static_cast<float>(i);
        entities.push_back(e);
    }
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(store.Get(entities[static_cast<std::size_t>(i)]).Value, static_cast<float>(i));
    }
    // A store made after the growth covers every id too.
    EXPECT_FALSE(_world->GetStore<Tag>().Has(4999));
}

TEST_F(WorldTest, ComponentsHoldStringsAndListsByValue)
{
    const int a = _world->NewEntity();
    const int b = _world->NewEntity();
    _world->GetStore<Tag>().Add(b);
    auto& store = _world->GetStore<Inventory>();
    // The reference points into the store, so the fields set through it are what CopyTo reads
    // afterwards.
    auto& inventory = store.Add(a);
    inventory.Owner = "hero";
    inventory.Items = {1, 2, 3};

    // Entity b has no Inventory yet, so the copy also attaches one. The 4 pushed to a's list
    // afterwards must not reach b, which keeps {1, 2, 3}.
    store.CopyTo(a, b);
    store.Get(a).Items.push_back(4);
    EXPECT_EQ(store.Get(b).Owner, "hero");
    EXPECT_EQ(store.Get(b).Items, (std::vector<int>{1, 2, 3}));

    // A freed slot is reused with a default value.
    _world->DeleteEntity(a);
    const int c = _world->NewEntity();
    EXPECT_TRUE(store.Add(c).Items.empty());
    EXPECT_TRUE(store.Get(c).Owner.empty());
}

TEST_F(WorldTest, StoresAreReachedByRuntimeTypeWithoutTheirType)
{
    const int source = _world->NewEntity();
    const int target = _world->NewEntity();
    _world->GetStore<Tag>().Add(target);

    const ComponentType type = ComponentType::Of<Health>();
    IComponentStore& store = _world->GetStore(type);
    // Compared by address: the runtime type and the static type must lead to one and the same
    // store, not to two that happen to hold equal data.
    EXPECT_EQ(&store, &_world->GetStore<Health>());
    EXPECT_EQ(store.Type(), type);

    const Health value{7.5f};
    // The interface does not name Health, so the caller has to pass the address of an object of
    // the store's own type.
    store.AddCopy(source, &value);
    EXPECT_TRUE(store.Has(source));
    Health read;
    store.ReadCopy(source, &read);
    EXPECT_EQ(read.Value, 7.5f);
    // The target holds no Health. Reusing the variable that still contains 7.5 shows that an
    // absent component is written out as the default rather than leaving the destination as it
    // was.
    store.ReadCopy(target, &read);
    EXPECT_EQ(read.Value, 0.0f);

    store.CopyTo(source, target);
    EXPECT_EQ(_world->GetStore<Health>().Get(target).Value, 7.5f);
    EXPECT_EQ(std::any_cast<Health>(store.ReadBoxed(target)).Value, 7.5f);
    // The box holds an int, so the cast to Health throws. A fresh entity is used because adding to
    // one that already holds the component would break a different rule.
    EXPECT_THROW(store.AddBoxed(_world->NewEntity(), std::any(3)), std::bad_any_cast);

    // Removing from every holder: the source had nothing else and goes, the target keeps its tag.
    store.RemoveAll();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_FALSE(_world->IsEntityAlive(source));
    EXPECT_TRUE(_world->IsEntityAlive(target));
    EXPECT_EQ(store.Find(target), nullptr);
}

// The store's documented rules are checked where checks are compiled in (debug and sanitizer builds).
TEST_F(WorldTest, AddingToADeadEntityOrTwiceBreaksTheStoresContract)
{
#if ORV_ASSERTIONS
    // In this style the test program is started again for each death test instead of only being
    // forked, which GoogleTest recommends when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto& store = _world->GetStore<Health>();
    const int dead = _world->NewEntity();
    _world->GetStore<Tag>().Add(dead);
    _world->DeleteEntity(dead);
    // The statement runs in a child process, so the store used by the rest of the test does not
    // see the failed add. The text is matched against what the child writes to its error stream.
    EXPECT_DEATH(store.Add(dead), "ComponentStore::Add: the entity must be alive");
    const int alive = _world->NewEntity();
    store.Add(alive);
    EXPECT_DEATH(store.Add(alive), "ComponentStore::Add: the entity must not hold the component yet");
#else
    GTEST_SKIP() << "contract checks are compiled out of this build";
#endif
}

TEST_F(WorldTest, TypesRegisterTheirFullAndBareNames)
{
    const auto health = ComponentType::Of<Health>();
    EXPECT_EQ(health.Name(), "Health");
    EXPECT_NE(health.FullName().find("Engine.Ecs."), std::string_view::npos);
    // The last seven characters are the separator plus the bare name, so a type whose name merely
    // ends in "Health" would not pass. What lies between the namespace and the name is left open.
    EXPECT_EQ(health.FullName().substr(health.FullName().size() - 7), ".Health");

    const auto marker = ComponentType::Of<NamedForStorage::Marker>();
    EXPECT_EQ(marker.FullName(), "Buildings.Nexus.NexusMarker");
    EXPECT_EQ(marker.Name(), "NexusMarker");
    EXPECT_EQ(ComponentType::FindByName("NexusMarker"), marker);
    EXPECT_EQ(ComponentType::FindByFullName("Buildings.Nexus.NexusMarker"), marker);
    // An unknown name yields an invalid type instead of an exception, so callers have to ask
    // IsValid() before using the result.
    EXPECT_FALSE(ComponentType::FindByName("NoSuchComponent").IsValid());
    EXPECT_EQ(ComponentType::FromId(marker.Id()), marker);
}

TEST_F(WorldTest, PackedReferencesPassTheLivenessTestOnlyForTheSameLife)
{
    const int e = _world->NewEntity();
    _world->GetStore<Tag>().Add(e);
    const PackedEntity packed = _world->Pack(e);
    // Starts at a value no entity has, so the check below proves that Unpack wrote it.
    int out = -1;
    EXPECT_TRUE(packed.Unpack(_world.get(), out));
    EXPECT_EQ(out, e);

    _world->DeleteEntity(e);
    const int reused = _world->NewEntity();
    ASSERT_EQ(reused, e);
    _world->GetStore<Tag>().Add(reused);
    // The id is the same and alive again; only the generation kept in the reference tells the two
    // lives apart.
    EXPECT_FALSE(packed.IsAlive(_world.get()));
    EXPECT_TRUE(_world->Pack(reused).IsAlive(_world.get()));

    struct Case {
        const char* Name;
        PackedEntity Packed;
        const World* Against;
    };
    auto destroyed = World::Create();
    // Entity and reference have to be made before Destroy(), since a destroyed world refuses
    // NewEntity.
    const PackedEntity inDestroyed = destroyed->Pack(destroyed->NewEntity());
    destroyed->Destroy();
    // The two out-of-range rows carry the generation 1, which looks alive, so the id itself has to
    // be what rejects them. The slot count is the first id past the end.
    const std::vector<Case> cases = {
        {"no world", _world->Pack(reused), nullptr},
        {"destroyed world", inDestroyed, destroyed.get()},
        {"negative id", PackedEntity{-1, 1}, _world.get()},
        {"id beyond the slots", PackedEntity{_world->GetEntitySlotCount(), 1}, _world.get()},
        {"empty reference", PackedEntity{}, _world.get()},
        {"stale generation", packed, _world.get()},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.Packed.IsAlive(c.Against)) << c.Name;
    }
}

// Late continuations keep a destroyed world and ask it questions: the answers are safe and empty, and
// every change or store request is refused.
TEST_F(WorldTest, ADestroyedWorldStaysAddressableAndRefusesChanges)
{
    const int e = _world->NewEntity();
    _world->GetStore<Health>().Add(e).Value = 5;
    Filter& kept = _world->GetFilter<Include<Health>>();
    const PackedEntity packed = _world->Pack(e);

    _world->Destroy();
    EXPECT_TRUE(_world->IsDestroyed());
    EXPECT_FALSE(_world->IsAlive());
    EXPECT_FALSE(_world->IsEntityAlive(e));
    EXPECT_FALSE(packed.IsAlive(_world.get()));
    // The generation still reads as dead after the world's end, so code that tests its sign needs
    // no separate check for a destroyed world.
    EXPECT_LE(_world->GetGeneration(e), 0);
    EXPECT_EQ(_world->GetComponentsCount(e), 0);
    EXPECT_TRUE(_world->GetComponentTypes(e).empty());
    EXPECT_EQ(_world->FindStore(ComponentType::Of<Health>()), nullptr);

    // A filter taken before the end walks nothing, in either form.
    int visited = 0;
    for ([[maybe_unused]] const int member : kept) {
        ++visited;
    }
    kept.Each<Health>([&](int, Health&) { ++visited; });
    EXPECT_EQ(visited, 0);
    EXPECT_FALSE(kept.Matches(e));

    EXPECT_THROW(_world->NewEntity(), WorldDestroyedException);
    EXPECT_THROW(_world->GetStore<Health>(), WorldDestroyedException);
    EXPECT_THROW(_world->GetFilter<Include<Health>>(), WorldDestroyedException);
    _world->DeleteEntity(e); // nothing to delete, nothing raised
}

// Ids that were never handed out (the no-entity marker among them) read as dead, like Has does.
TEST_F(WorldTest, IdsOutsideTheWorldReadAsDead)
{
    const int e = _world->NewEntity();
    _world->GetStore<Health>().Add(e);
    // One entity exists, so the slot count is the nearest id past the end; the others cover
    // negative ids and one far outside.
    for (const std::int32_t id : {NoEntity, -7, _world->GetEntitySlotCount(), 1 << 30}) {
        EXPECT_FALSE(_world->IsEntityAlive(id)) << id;
        EXPECT_LE(_world->GetGeneration(id), 0) << id;
        EXPECT_EQ(_world->GetComponentsCount(id), 0) << id;
        // Pack takes an id without an entity and yields a reference that fails the liveness test,
        // so packing needs no check beforehand.
        EXPECT_FALSE(_world->Pack(id).IsAlive(_world.get())) << id;
        EXPECT_FALSE(_world->GetStore<Health>().Has(id)) << id;
    }
}

} // namespace
} // namespace Engine::Ecs
