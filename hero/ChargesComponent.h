#pragma once

namespace Orv::Hero {

// An ability's charges.
struct ChargesComponent {
    int MaxAmount = 0;
    // Stays within 0 and MaxAmount.
    int CurrentAmount = 0;
};

} // namespace Orv::Hero
