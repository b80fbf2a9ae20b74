#pragma once

// The game's physics layers: the names content gives to objects (templates' "layer", the enemies' and
// projectiles' layer settings) and the masks it writes as numbers (CommonConfig's EnvironmentMask and
// ShootMask, a projectile's TargetMask), which count bits from these indices. Which of them touch each
// other is set on the physics world after every reset of it; the names are process-wide.
namespace Engine::Physics {
class PhysicsWorld;
}

namespace Orv::Game {

struct GameLayers {
    // Line-of-sight blockers and walls that end a shot.
    static constexpr int Environment = 8;
    static constexpr int Enemy = 9;
    static constexpr int Player = 10;
    // The Nexus and the towers.
    static constexpr int Building = 11;
    static constexpr int PlayerProjectile = 12;
    static constexpr int EnemyProjectile = 13;

    // Names the game's layers. Harmless to call again.
    static void DefineNames();
    // A projectile ends at the first collider it touches, so each side's projectiles are kept off their
    // own side (an arrow would end at its archer as it leaves the bow), off each other, and off the dead
    // (a dying unit sits on "Ignore Raycast" and stops nothing). Every other pair keeps touching.
    static void ApplyCollisions(Engine::Physics::PhysicsWorld& world);
};

} // namespace Orv::Game
