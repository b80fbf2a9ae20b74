#pragma once

namespace Orv::Hero {

// On the hero: the movement blend between aiming and running.
struct BlendAimingComponent {
    bool IsAiming = false;
    float StartSpeedX = 0.0f;
    float StartSpeedZ = 0.0f;
    float EndSpeedX = 0.0f;
    float EndSpeedZ = 0.0f;
    // Blend progress, 0 at a restart.
    float LerpTime = 0.0f;
};

} // namespace Orv::Hero
