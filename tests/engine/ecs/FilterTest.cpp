#include "engine/ecs/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace Engine::Ecs {
namespace {

struct A {
    int Value = 0;
};
struct B {};
struct C {};

std::vector<int> Members(Filter& filter)
{
    std::vector<int> members;
    for (const int e : filter) {
        members.push_back(e);
    }
    return members;
}

class FilterTest : public ::testing::Test {
protected:
    int Make(bool withA, bool withB, bool withC)
    {
        const int e = _world->NewEntity();
        if (withA) {
            _a.Add(e);
        }
        if (withB) {
            _b.Add(e);
        }
        if (withC) {
            _c.Add(e);
        }
        return e;
    }

    std::shared_ptr<World> _world = World::Create();
    ComponentStore<A>& _a = _world->GetStore<A>();
    ComponentStore<B>& _b = _world->GetStore<B>();
    ComponentStore<C>& _c = _world->GetStore<C>();
};

TEST_F(FilterTest, KeepsIncludedAndExcludedTypesCurrentInMatchOrder)
{
    const int early = Make(true, false, false);
    Filter& filter = _world->GetFilter<Include<A>, Exclude<C>>(8);
    EXPECT_EQ(&filter, (&_world->GetFilter<Include<A>, Exclude<C>>()));
    EXPECT_EQ(Members(filter), (std::vector<int>{early}));

    const int x = Make(false, true, false);
    const int y = Make(true, true, false);
    _a.Add(x);
    EXPECT_EQ(Members(filter), (std::vector<int>{early, y, x}));

    _c.Add(y);
    EXPECT_EQ(Members(filter), (std::vector<int>{early, x}));
    _c.Remove(y);
    EXPECT_EQ(Members(filter), (std::vector<int>{early, x, y}));

    _a.Remove(early);
    EXPECT_EQ(Members(filter), (std::vector<int>{x, y}));
    EXPECT_EQ(filter.GetEntitiesCount(), 2);
    EXPECT_EQ(filter.First(), x);
}

// Every way in and out of filters of two included types and one excluded, whichever of the three types
// has the lowest id: after each add or removal, in a walk or outside one, the members are exactly the
// entities holding what the filter asks for (the add and remove paths skip filters by one included type).
TEST_F(FilterTest, FiltersOfSeveralTypesFollowEveryAddAndRemoval)
{
    struct Case {
        Filter* Of;
        bool (*Wants)(bool a, bool b, bool c);
    };
    const std::vector<Case> cases{
        {&_world->GetFilter<Include<A, B>, Exclude<C>>(), [](bool a, bool b, bool c) { return a && b && !c; }},
        {&_world->GetFilter<Include<B, C>, Exclude<A>>(), [](bool a, bool b, bool c) { return !a && b && c; }},
        {&_world->GetFilter<Include<A, C>, Exclude<B>>(), [](bool a, bool b, bool c) { return a && !b && c; }},
        {&_world->GetFilter<Include<C>, Exclude<A, B>>(), [](bool a, bool b, bool c) { return !a && !b && c; }},
    };
    // Each entity also holds a type no filter names, so that none is deleted by losing its last type.
    struct Kept {};
    auto& kept = _world->GetStore<Kept>();
    std::vector<int> entities;
    for (int i = 0; i < 6; ++i) {
        entities.push_back(Make(i % 2 == 0, i % 3 == 0, false));
        kept.Add(entities.back());
    }
    const auto check = [&](int step) {
        for (const Case& each : cases) {
            std::vector<int> expected;
            for (const int e : entities) {
                if (each.Wants(_a.Has(e), _b.Has(e), _c.Has(e))) {
                    expected.push_back(e);
                }
            }
            std::vector<int> members = Members(*each.Of);
            std::sort(members.begin(), members.end());
            ASSERT_EQ(members, expected) << "step " << step;
        }
    };
    const auto toggle = [&](int e, int type) {
        switch (type) {
        case 0: _a.Has(e) ? _a.Remove(e) : static_cast<void>(_a.Add(e)); break;
        case 1: _b.Has(e) ? _b.Remove(e) : static_cast<void>(_b.Add(e)); break;
        default: _c.Has(e) ? _c.Remove(e) : static_cast<void>(_c.Add(e)); break;
        }
    };
    unsigned seed = 12345u;
    const auto next = [&seed](unsigned below) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % below);
    };
    for (int step = 0; step < 400; ++step) {
        const int e = entities[static_cast<std::size_t>(next(6))];
        if (step % 5 == 4) {
            // During a walk the changes wait for its end; a type added and taken away again meanwhile leaves
            // the filter as it was.
            Filter& walked = *cases[static_cast<std::size_t>(next(4))].Of;
            for ([[maybe_unused]] const int member : walked) {
                const int type = next(3);
                toggle(e, type);
                toggle(e, next(3));
                toggle(e, type);
            }
        } else {
            toggle(e, next(3));
        }
        check(step);
    }
}

TEST_F(FilterTest, LongRunsOfRemovalsKeepTheOrder)
{
    Filter& filter = _world->GetFilter<Include<A>>();
    std::vector<int> entities;
    for (int i = 0; i < 300; ++i) {
        entities.push_back(Make(true, true, false));
    }
    std::vector<int> expected;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0) {
            expected.push_back(entities[static_cast<std::size_t>(i)]);
        } else {
            _a.Remove(entities[static_cast<std::size_t>(i)]);
        }
    }
    EXPECT_EQ(Members(filter), expected);
    EXPECT_EQ(filter.GetEntitiesCount(), 100);
}

// Timers and texts leave their filters oldest first, others from anywhere: every walk form, the count and
// the first member follow a plain list through a long mix of both, with removals during walks too.
TEST_F(FilterTest, MembersLeavingOldestFirstOrAnywhereKeepEveryWalkInMatchOrder)
{
    Filter& filter = _world->GetFilter<Include<A>>();
    std::vector<int> model;
    unsigned seed = 12345u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int step = 0; step < 3000; ++step) {
        const unsigned roll = next() % 10;
        if (roll < 4 || model.empty()) {
            const int e = Make(true, false, false);
            _a.Get(e).Value = e;
            model.push_back(e);
        } else if (roll < 7) {
            _a.Remove(model.front());
            model.erase(model.begin());
        } else if (roll < 9) {
            // Anywhere, or just behind the oldest (as projectiles land, nearly in the order they left).
            const std::size_t index =
                roll == 7 ? next() % model.size() : std::min<std::size_t>(1 + next() % 3, model.size() - 1);
            const auto at = model.begin() + static_cast<std::ptrdiff_t>(index);
            _a.Remove(*at);
            model.erase(at);
        } else {
            // The oldest leaves during a walk: the walk still sees it, the next one does not.
            std::vector<int> walked;
            bool removed = false;
            filter.Each<A>([&](int e, A& value) {
                EXPECT_EQ(value.Value, e);
                walked.push_back(e);
                if (!removed) {
                    removed = true;
                    _a.Remove(model.front());
                }
            });
            ASSERT_EQ(walked, model) << "at step " << step;
            model.erase(model.begin());
        }
        ASSERT_EQ(filter.GetEntitiesCount(), static_cast<int>(model.size())) << "at step " << step;
        ASSERT_EQ(filter.First(), model.empty() ? NoEntity : model.front()) << "at step " << step;
        if (step % 7 == 0) {
            ASSERT_EQ(Members(filter), model) << "at step " << step;
            std::vector<int> ahead, walked;
            filter.EachAhead<A>(
                3, [&](A& value) { ahead.push_back(value.Value); }, [&](int e, A&) { walked.push_back(e); });
            ASSERT_EQ(walked, model) << "at step " << step;
            ASSERT_EQ(ahead, model) << "at step " << step;
        }
    }
}

// Holes are closed a run of members at a time, from either end: every member of a two-type filter keeps
// its place and its own values' slots, whichever side moved.
TEST_F(FilterTest, ClosingHolesKeepsEachMembersPlaceAndSlots)
{
    // Which of 40 members leave before a walk: runs near the front, near the end, single ones between.
    const std::vector<std::vector<int>> cases = {
        {3, 4, 5, 9},           // near the front: the members before them move up
        {30, 31, 35, 36, 38},   // near the end: the members after them move down
        {1, 7, 8, 20, 33, 38},  // spread out
        {0, 2, 39},             // the first and the last too
    };
    for (const auto& leaving : cases) {
        SCOPED_TRACE(testing::Message() << "first leaving: " << leaving.front());
        const auto world = World::Create();
        auto& a = world->GetStore<A>();
        auto& b = world->GetStore<B>();
        Filter& filter = world->GetFilter<Include<A, B>>();
        std::vector<int> model;
        for (int i = 0; i < 40; ++i) {
            const int e = world->NewEntity();
            // B first on some, so the two types' slots differ from member to member.
            if (i % 3 == 0) {
                b.Add(e);
            }
            a.Add(e).Value = e;
            if (i % 3 != 0) {
                b.Add(e);
            }
            model.push_back(e);
        }
        std::vector<int> gone;
        for (const int index : leaving) {
            gone.push_back(model[static_cast<std::size_t>(index)]);
        }
        for (const int e : gone) {
            a.Remove(e);
            model.erase(std::find(model.begin(), model.end(), e));
        }
        for (int round = 0; round < 2; ++round) {
            std::vector<int> walked;
            filter.Each<A, B>([&](int e, A& value, B& other) {
                EXPECT_EQ(value.Value, e);
                EXPECT_EQ(&other, &b.Get(e));
                walked.push_back(e);
            });
            EXPECT_EQ(walked, model);
            EXPECT_EQ(Members(filter), model);
            // Some of those left come back at the end; the next walk closes the new holes too.
            const int back = gone[static_cast<std::size_t>(round)];
            a.Add(back).Value = back;
            model.push_back(back);
            a.Remove(model[static_cast<std::size_t>(5 + round)]);
            model.erase(model.begin() + 5 + round);
        }
    }
}

TEST_F(FilterTest, ChangesDuringAWalkApplyWhenTheWalkEnds)
{
    Filter& filter = _world->GetFilter<Include<A>, Exclude<C>>();
    const int first = Make(true, false, false);
    const int second = Make(true, true, false);
    const int third = Make(true, false, false);

    std::vector<int> visited;
    int joined = NoEntity;
    int reused = NoEntity;
    for (const int e : filter) {
        visited.push_back(e);
        if (e == first) {
            // Leaves while walked, then dies; its id is reused by an entity that matches.
            _c.Add(first);
            _world->DeleteEntity(first);
            reused = Make(true, false, false);
            // A newcomer is not visited in this walk.
            joined = Make(true, false, false);
        }
        if (e == second) {
            _b.Remove(second);
            _a.Remove(second); // leaves for good: its last component goes
        }
        EXPECT_TRUE(filter.IsLocked());
    }
    ASSERT_EQ(reused, first);
    EXPECT_FALSE(filter.IsLocked());
    EXPECT_EQ(visited, (std::vector<int>{first, second, third}));
    EXPECT_EQ(Members(filter), (std::vector<int>{third, reused, joined}));
    EXPECT_EQ(filter.GetEntitiesCount(), 3);
}

// Entities deleted during a walk while holding all, some or one of a filter's types: the walked filter and
// one that is not walked both end with the members the types say, in the order the changes came.
TEST_F(FilterTest, EntitiesDeletedDuringAWalkLeaveWhateverOfTheFiltersTypesTheyHold)
{
    Filter& walked = _world->GetFilter<Include<A, B>>();
    Filter& other = _world->GetFilter<Include<B>>();
    const int first = Make(true, true, false);
    const int deleted = Make(true, true, true);
    const int last = Make(true, true, false);
    int reused = NoEntity;
    for (const int e : walked) {
        if (e != first) {
            continue;
        }
        _world->DeleteEntity(deleted);
        // Joins, leaves and joins again, then goes holding both types.
        const int both = Make(false, true, false);
        _a.Add(both);
        _a.Remove(both);
        _a.Add(both);
        // Joins, then goes holding only the lower type, or only the higher one.
        const int lower = Make(true, true, false);
        _b.Remove(lower);
        const int higher = Make(true, true, false);
        _a.Remove(higher);
        _world->DeleteEntity(both);
        _world->DeleteEntity(lower);
        _world->DeleteEntity(higher);
        reused = Make(true, true, false);
        _b.Remove(last);
        _b.Add(last);
    }
    EXPECT_EQ(Members(walked), (std::vector<int>{first, reused, last}));
    EXPECT_EQ(Members(other), (std::vector<int>{first, reused, last}));
    EXPECT_EQ(walked.GetEntitiesCount(), 3);
}

TEST_F(FilterTest, NestedWalksApplyAfterTheOuterOneAndBreakUnlocks)
{
    Filter& filter = _world->GetFilter<Include<A>>();
    const int a = Make(true, false, false);
    const int b = Make(true, false, false);

    for (const int outer : filter) {
        for (const int inner : filter) {
            if (inner == b) {
                _a.Remove(b);
            }
        }
        EXPECT_TRUE(filter.Contains(b)) << "still walked by the outer loop";
        static_cast<void>(outer);
    }
    EXPECT_EQ(Members(filter), (std::vector<int>{a}));

    for (const int e : filter) {
        _a.Add(Make(false, true, false));
        static_cast<void>(e);
        break;
    }
    EXPECT_FALSE(filter.IsLocked());
    EXPECT_EQ(filter.GetEntitiesCount(), 2);
}

TEST_F(FilterTest, AnEntitysFirstComponentJoinsTheFiltersOfThatTypeAloneAndLeavesNoneItWasNeverIn)
{
    Filter& onlyC = _world->GetFilter<Include<C>>();
    Filter& cAndA = _world->GetFilter<Include<A, C>>();
    Filter& aWithoutC = _world->GetFilter<Include<A>, Exclude<C>>();
    const int kept = Make(true, false, false);
    const int doomed = Make(true, false, false);

    // An id that dies while a walk still lists it, reused at once by a life whose first component is the
    // excluded type: the walk's end takes the old life out, and the new one never joins.
    int reused = NoEntity;
    for (const int e : aWithoutC) {
        if (e == kept) {
            _world->DeleteEntity(doomed);
            reused = Make(false, false, true);
        }
    }
    ASSERT_EQ(reused, doomed);
    EXPECT_EQ(Members(aWithoutC), (std::vector<int>{kept}));
    EXPECT_EQ(Members(onlyC), (std::vector<int>{reused}));
    EXPECT_TRUE(cAndA.IsEmpty());

    // Its second component is checked against every filter as before.
    _a.Add(reused);
    EXPECT_EQ(Members(cAndA), (std::vector<int>{reused}));
    EXPECT_EQ(Members(aWithoutC), (std::vector<int>{kept}));
}

TEST_F(FilterTest, EachHandsTheMembersValuesInMatchOrder)
{
    Filter& filter = _world->GetFilter<Include<A, B>>();
    const int x = Make(true, true, false);
    const int y = Make(true, true, false);
    _a.Get(x).Value = 1;
    _a.Get(y).Value = 2;
    _a.Remove(x);
    _a.Add(x).Value = 3; // leaves and comes back: now after y

    std::vector<std::pair<int, int>> seen;
    filter.Each<A>([&](int e, A& a) {
        seen.emplace_back(e, a.Value);
        a.Value *= 10;
    });
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{y, 2}, {x, 3}}));
    EXPECT_EQ(_a.Get(y).Value, 20);
    EXPECT_THROW(filter.Each<C>([](int, C&) {}), std::invalid_argument);
    EXPECT_FALSE(filter.IsLocked());
}

TEST_F(FilterTest, AValueFreedDuringEachIsNeverHandedToAnotherEntity)
{
    Filter& filter = _world->GetFilter<Include<A>>();
    const int first = Make(true, true, false);
    const int second = Make(true, true, false);
    int newcomer = NoEntity;
    filter.Each<A>([&](int e, A& a) {
        a.Value += 1;
        if (e == first) {
            // The second member's value goes; a new value of the same type must not take its slot
            // while the walk still holds it.
            _a.Remove(second);
            newcomer = Make(false, true, false);
            _a.Add(newcomer).Value = 100;
        }
    });
    EXPECT_EQ(_a.Get(first).Value, 1);
    EXPECT_EQ(_a.Get(newcomer).Value, 100);
    EXPECT_FALSE(_a.Has(second));
    EXPECT_EQ(Members(filter), (std::vector<int>{first, newcomer}));

    // Once the walk is over the freed slot is reused, clean.
    const int later = Make(false, true, false);
    EXPECT_EQ(_a.Add(later).Value, 0);
}

TEST_F(FilterTest, AValueRemovedAndAddedAgainDuringEachIsTheOneHandedOn)
{
    Filter& filter = _world->GetFilter<Include<A>>();
    const int first = Make(true, true, false);
    const int second = Make(true, true, false);
    std::vector<std::pair<int, int>> seen;
    filter.Each<A>([&](int e, A& a) {
        seen.emplace_back(e, a.Value);
        a.Value += 1;
        if (e == first) {
            _a.Remove(second);
            _a.Add(second).Value = 5;
        }
    });
    // The walk sees the new value and its write lands in it, as a walk that reads through Get does.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{first, 0}, {second, 5}}));
    EXPECT_EQ(_a.Get(second).Value, 6);
    EXPECT_EQ(Members(filter), (std::vector<int>{first, second}));
}

// Each reads values through the addresses of the stores' arrays it took at the start: a store's array that
// grows, or a value freed in a store it does not walk, must not leave it handing on stale values, and a
// world destroyed during the walk ends it.
TEST_F(FilterTest, EachHandsLiveValuesWhateverTheWorldChangesDuringTheWalk)
{
    enum class Change { WalkedStoreGrows, OtherStoreFrees, WorldEnds };
    for (const Change change : {Change::WalkedStoreGrows, Change::OtherStoreFrees, Change::WorldEnds}) {
        SCOPED_TRACE(testing::Message() << "change " << static_cast<int>(change));
        const auto world = World::Create();
        auto& a = world->GetStore<A>();
        auto& b = world->GetStore<B>();
        Filter& filter = world->GetFilter<Include<A>>();
        std::vector<int> members;
        for (int i = 0; i < 6; ++i) {
            members.push_back(world->NewEntity());
            a.Add(members.back()).Value = members.back();
        }
        const int other = world->NewEntity();
        b.Add(other);
        std::vector<int> walked;
        filter.Each<A>([&](int e, A& value) {
            walked.push_back(e);
            EXPECT_EQ(value.Value, e);
            EXPECT_EQ(&value, &a.Get(e));
            value.Value += 1000;
            if (e != members.front()) {
                return;
            }
            if (change == Change::WalkedStoreGrows) {
                for (int i = 0; i < 300; ++i) {
                    b.Add(world->NewEntity());
                    a.Add(world->NewEntity());
                }
            } else if (change == Change::OtherStoreFrees) {
                b.Remove(other);
            } else {
                world->Destroy();
            }
        });
        if (change == Change::WorldEnds) {
            EXPECT_EQ(walked, (std::vector<int>{members.front()}));
            continue;
        }
        EXPECT_EQ(walked, members);
        for (const int e : members) {
            EXPECT_EQ(a.Get(e).Value, e + 1000);
        }
    }
}

TEST_F(FilterTest, EachAheadHandsEveryMemberToItsLookAheadsBeforeItsTurn)
{
    // (members, distance): fewer members than the distance, an odd distance, none ahead at all.
    const std::pair<int, std::size_t> cases[] = {{0, 8}, {1, 8}, {5, 8}, {20, 8}, {20, 5}, {6, 1}, {4, 0}};
    for (const auto& [count, distance] : cases) {
        SCOPED_TRACE(testing::Message() << count << " members, distance " << distance);
        const auto world = World::Create();
        auto& values = world->GetStore<A>();
        Filter& filter = world->GetFilter<Include<A>>();
        for (int i = 0; i < count; ++i) {
            values.Add(world->NewEntity()).Value = i;
        }
        // Each call's place in the walk, by member.
        std::vector<int> aheadAt(static_cast<std::size_t>(count), -1);
        std::vector<int> nearAt(static_cast<std::size_t>(count), -1);
        std::vector<int> turnAt(static_cast<std::size_t>(count), -1);
        int step = 0;
        int calls = 0;
        const auto note = [&](std::vector<int>& at, const A& a) {
            ++calls;
            EXPECT_EQ(at[static_cast<std::size_t>(a.Value)], -1) << "member " << a.Value << " handed on twice";
            at[static_cast<std::size_t>(a.Value)] = step;
        };
        filter.EachAhead<A>(
            distance, [&](const A& a) { note(aheadAt, a); }, [&](const A& a) { note(nearAt, a); },
            [&](int e, A& a) {
                EXPECT_EQ(values.Get(e).Value, a.Value);
                note(turnAt, a);
                ++step;
            });
        EXPECT_EQ(calls, 3 * count);
        for (int i = 0; i < count; ++i) {
            const auto at = static_cast<std::size_t>(i);
            // Handed on in the step `distance` (or half of it) before its own, or at the start.
            EXPECT_EQ(aheadAt[at], std::max(0, i - static_cast<int>(distance))) << "member " << i;
            EXPECT_EQ(nearAt[at], std::max(0, i - static_cast<int>(distance / 2))) << "member " << i;
            EXPECT_EQ(turnAt[at], i);
        }
        EXPECT_FALSE(filter.IsLocked());
    }
}

TEST_F(FilterTest, EachAheadSeesAValueFreedBeforeItsLookAheadAsTheResetSpare)
{
    Filter& filter = _world->GetFilter<Include<A>>();
    const int first = Make(true, false, false);
    const int second = Make(true, false, false);
    const int third = Make(true, false, false);
    _a.Get(second).Value = 2;
    _a.Get(third).Value = 3;
    std::vector<int> ahead;
    filter.EachAhead<A>(
        1, [&](const A& a) { ahead.push_back(a.Value); },
        [&](int e, A&) {
            if (e == first) {
                _a.Remove(third);
            }
        });
    // The first was handed on before the walk began, the second before the first's turn, the third after
    // its value went.
    EXPECT_EQ(ahead, (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(Members(filter), (std::vector<int>{first, second}));
}

TEST_F(FilterTest, RuntimeTypesBuildTheSameFilter)
{
    const ComponentType includes[] = {ComponentType::Of<B>(), ComponentType::Of<A>()};
    const ComponentType excludes[] = {ComponentType::Of<C>()};
    Filter& runtime = _world->GetFilter(includes, excludes);
    EXPECT_EQ(&runtime, &(_world->GetFilter<Include<A, B>, Exclude<C>>()));
    const ComponentType both[] = {ComponentType::Of<A>()};
    EXPECT_THROW(_world->GetFilter(both, both), std::invalid_argument);
}

} // namespace
} // namespace Engine::Ecs
