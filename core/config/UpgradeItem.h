#pragma once

#include "core/config/Condition.h"
#include "core/config/Content.h"
#include "core/config/Price.h"
#include "core/config/RecordFields.h"

#include <memory>
#include <string>
#include <vector>

namespace Orv::Core {

// One purchasable level of a building: what it grants, what must hold, what it costs.
struct UpgradeItem {
    std::shared_ptr<Content> Item;
    std::vector<std::shared_ptr<Conditions::Condition>> Condition;
    std::shared_ptr<Orv::Core::Price> Price;

    // The granted building's level in decimal, or "No Level".
    std::string LevelInfo() const;
    ORV_FIELDS(Item, Condition, Price)
};

} // namespace Orv::Core
