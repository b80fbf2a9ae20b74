#pragma once

#include "core/config/Condition.h"

#include <memory>
#include <span>
#include <string>

namespace Orv::Core {

class MetaProfileManager;
class PlayerProfileManager;

// Tests configured conditions against the two profiles' records as they are at the moment of the call.
class ConditionChecker {
public:
    ConditionChecker(MetaProfileManager& metaProfile, PlayerProfileManager& playerProfile)
        : _metaProfileManager(metaProfile), _playerProfileManager(playerProfile)
    {
    }

    // True when every condition holds, tested in order up to the first that fails; an empty list holds. A
    // null condition, or any test while a profile is not loaded, does not hold.
    bool FitsConditions(std::span<const std::shared_ptr<Conditions::Condition>> conditions) const;

    // The condition's display text in the current language.
    [[nodiscard]] static std::string GetLocalization(const Conditions::Condition& condition);

private:
    bool FitsCondition(const Conditions::Condition* condition) const;
    [[nodiscard]] bool CanPay(const Price* price) const;

    MetaProfileManager& _metaProfileManager;
    PlayerProfileManager& _playerProfileManager;
};

} // namespace Orv::Core
