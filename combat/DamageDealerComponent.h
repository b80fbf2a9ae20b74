#pragma once

namespace Orv::Combat {

// What an attacker deals per hit.
struct DamageDealerComponent {
    float Damage = 0.0f;
};

} // namespace Orv::Combat
