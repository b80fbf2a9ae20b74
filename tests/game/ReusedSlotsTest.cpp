#include "battle/CachePathComponent.h"
#include "combat/BuffComponent.h"
#include "combat/ProjectileSpawnRequest.h"
#include "engine/ecs/World.h"

#include <gtest/gtest.h>

#include <string>

// Components filled and emptied every few frames keep their lists' room when their slot is taken again,
// so a steady battle allocates nothing for them; the slot still comes back holding a default value.
namespace {

using Engine::Ecs::World;

// Adds T to a fresh entity, lets `fill` write it, removes it and adds T to another entity, which takes the
// freed slot: the value it finds there.
template <typename T, typename Fill>
T& Reused(World& world, Fill fill)
{
    const std::int32_t first = world.NewEntity();
    fill(world.GetStore<T>().Add(first));
    world.GetStore<T>().Remove(first);
    return world.GetStore<T>().Add(world.NewEntity());
}

TEST(ReusedSlotsTest, ComeBackEmptyWithTheirListsRoomKept)
{
    auto world = World::Create();
    const auto attacker = world->Pack(world->NewEntity());

    auto& cache = Reused<Orv::Battle::CachePathComponent>(*world, [](auto& c) { c.OrderedNodes.resize(12); });
    EXPECT_TRUE(cache.OrderedNodes.empty());
    EXPECT_GE(cache.OrderedNodes.capacity(), 12u);

    auto& buffs = Reused<Orv::Combat::BuffComponent>(*world, [&](auto& b) {
        b.BuffsAdded = {"slow", "burning", "stun"};
        b.Attacker = attacker;
    });
    EXPECT_TRUE(buffs.BuffsAdded.empty());
    EXPECT_GE(buffs.BuffsAdded.capacity(), 3u);
    EXPECT_FALSE(buffs.Attacker.IsAlive(world.get()));

    const std::string id = "a_projectile_id_longer_than_any_short_string";
    auto& request = Reused<Orv::Combat::ProjectileSpawnRequest>(*world, [&](auto& r) {
        r.Id = id;
        r.Position = {1.0f, 2.0f, 3.0f};
        r.TargetPosition = {4.0f, 5.0f, 6.0f};
        r.TargetSpreadRadius = 2.0f;
        r.Source = attacker;
        r.Owner = Orv::Ecs::Owner::Tower;
    });
    EXPECT_TRUE(request.Id.empty());
    EXPECT_GE(request.Id.capacity(), id.size());
    EXPECT_EQ(request.Position, glm::vec3(0.0f));
    EXPECT_EQ(request.TargetPosition, glm::vec3(0.0f));
    EXPECT_EQ(request.TargetSpreadRadius, 0.0f);
    EXPECT_FALSE(request.Source.IsAlive(world.get()));
    EXPECT_EQ(request.Owner, Orv::Ecs::Owner::None);
}

} // namespace
