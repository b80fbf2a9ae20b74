#pragma once

namespace Orv::Battle {

// Per-enemy aggressive tuning, filled at spawn from its type, attack and combat attributes.
struct AggressiveDataComponent {
    float AllowableDistanceFromPath = 0.0f;
    float TimeToReachPath = 0.0f;
    float Cooldown = 0.0f;
    float AttackRotationSpeed = 0.0f;
    float AttackMinRotationAngle = 0.0f;
    bool CheckDistanceWhenAttacked = false;
    bool AllowRotationWhenAttacked = false;
};

} // namespace Orv::Battle
