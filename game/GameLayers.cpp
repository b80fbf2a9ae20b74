/*
 * Gives the game's layers their names and switches off the layer pairs that must pass through each
 * other on the physics world handed in.
 */
#include "game/GameLayers.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Layers.h"

#include <string_view>
#include <utility>

namespace Orv::Game {

void GameLayers::DefineNames()
{
    using Engine::Scene::Layers;
    static constexpr std::pair<int, std::string_view> Names[] = {
        {Environment, "Environment"}, {Enemy, "Enemy"},
        {Player, "Player"},           {Building, "Building"},
        {PlayerProjectile, "PlayerProjectile"}, {EnemyProjectile, "EnemyProjectile"},
    };
    for (const auto& [layer, name] : Names) {
        // A refused name is only logged, and the loop goes on to name the remaining layers.
        if (!Layers::Define(layer, name)) {
            Engine::Core::Log::Error("[GameLayers]: cannot name layer {} '{}'", layer, name);
        }
    }
}

void GameLayers::ApplyCollisions(Engine::Physics::PhysicsWorld& world)
{
    constexpr int IgnoreRaycast = Engine::Scene::Layers::IgnoreRaycast;
    // For layers 12 and 13 this covers 12-12, 12-13, 13-12 and 13-13, plus each of them with the
    // dead units' layer.
    for (const int projectile : {PlayerProjectile, EnemyProjectile}) {
        world.IgnoreLayerCollision(projectile, PlayerProjectile);
        world.IgnoreLayerCollision(projectile, EnemyProjectile);
        world.IgnoreLayerCollision(projectile, IgnoreRaycast);
    }
    // Only the own side is skipped here, so 12 still hits Enemy and 13 still hits Player.
    world.IgnoreLayerCollision(PlayerProjectile, Player);
    world.IgnoreLayerCollision(EnemyProjectile, Enemy);
}

} // namespace Orv::Game
