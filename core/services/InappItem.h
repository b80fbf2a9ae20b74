#pragma once

#include <string>
#include <vector>

namespace Orv::Core {

struct InappBoxContent {
    std::string Id;
    std::string InappBoxId;
};

// A product of the store and the contents it stands for.
struct InappItem {
    std::string StoreId;
    std::vector<InappBoxContent> Reward;
};

} // namespace Orv::Core
