#pragma once

namespace Orv::Ecs {

// What an attacker deals per hit.
struct DamageDealerComponent {
    float Damage = 0.0f;
};

} // namespace Orv::Ecs
