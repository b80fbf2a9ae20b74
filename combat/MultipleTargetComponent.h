#pragma once

namespace Orv::Combat {

// The largest number of targets of a capturing search.
struct MultipleTargetComponent {
    int Limit = 0;
};

} // namespace Orv::Combat
