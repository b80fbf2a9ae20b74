#pragma once

#include <string>

namespace Engine::Serialize {

// A field that names content by address ("UI/Screens/BattleScreen"). Kept as text; the content check
// proves every stored address loads.
struct AssetAddress {
    std::string Address;

    bool Empty() const { return Address.empty(); }
    friend bool operator==(const AssetAddress&, const AssetAddress&) = default;
};

} // namespace Engine::Serialize
