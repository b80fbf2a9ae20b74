/*
 * Builds the condition list that gates an ability level and looks up damage by hit number.
 */
#include "hero/AbilityLevel.h"

namespace Orv::Hero {

std::vector<std::shared_ptr<Core::Conditions::Condition>> AbilityLevel::GetConditions(bool tutorial) const
{
    std::vector<std::shared_ptr<Core::Conditions::Condition>> conditions =
        tutorial && _overrideForTutorial ? _tutorialConditions : _conditions;
    auto canPay = std::make_shared<Core::Conditions::CanPayCondition>();
    // A copy of the price, so the condition does not depend on this record staying alive.
    canPay->Price = std::make_shared<Core::Price>(_price);
    conditions.push_back(std::move(canPay));
    return conditions;
}

std::int32_t BurstingFlareLevel::GetDamageForAttack(int attackNumber) const
{
    if (Damages.empty()) {
        return 0;
    }
    if (attackNumber >= 0 && static_cast<std::size_t>(attackNumber) < Damages.size()) {
        return Damages[static_cast<std::size_t>(attackNumber)];
    }
    // With damages 10, 20, 30, hit 1 gives 20 and hit 5 gives 30; a negative number also ends
    // here.
    return Damages.back();
}

} // namespace Orv::Hero
