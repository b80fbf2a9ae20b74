#include "hero/HeroContentRules.h"

#include "hero/AbilityKinds.h"

#include <fmt/format.h>

namespace Orv::Hero {

std::vector<std::string> CheckHeroContent(const Orv::Core::CharacterConfig& character,
                                          const Engine::Anim::AnimatorController* controller,
                                          const AbilitiesHolder& abilities)
{
    std::vector<std::string> faults;
    for (const auto& level : character.Levels()) {
        if (level.CritChance() > 0.0f && level.CritDamage() <= 0.0f) {
            faults.push_back(fmt::format("character '{}' level {}: a critical chance of {} with a critical hit of {}",
                                         character.Id, level.Level(), level.CritChance(), level.CritDamage()));
        }
    }
    if (controller != nullptr) {
        for (const auto& attack : character.BasicCombo) {
            const int clip = controller->FindClip(attack.AnimationName);
            if (clip >= 0 && character.MaxTimeBetweenAttacks < controller->Clips[static_cast<std::size_t>(clip)].Length) {
                faults.push_back(fmt::format(
                    "character '{}': MaxTimeBetweenAttacks {} is shorter than the combo clip '{}' ({} s), so the combo "
                    "never goes past its first step",
                    character.Id, character.MaxTimeBetweenAttacks, attack.AnimationName,
                    controller->Clips[static_cast<std::size_t>(clip)].Length));
            }
        }
    }
    for (const std::string& id : character.Abilities()) {
        const IAbility* ability = abilities.GetConfig(id);
        if (ability == nullptr) {
            faults.push_back(fmt::format("character '{}' names an ability '{}' that is not configured", character.Id, id));
            continue;
        }
        if (!ability->HaveLevel(1)) {
            faults.push_back(fmt::format("ability '{}' has no record of level 1", id));
        }
        if (const auto* flare = dynamic_cast<const BurstingFlareAbility*>(ability)) {
            for (const auto& record : flare->Levels()) {
                if (record.Damages.empty()) {
                    faults.push_back(fmt::format("ability '{}' level {}: no damage", id, record.Level()));
                }
            }
        }
        if (const auto* tracker = dynamic_cast<const SpiralTrackerAbility*>(ability);
            tracker != nullptr && controller != nullptr && controller->FindClip(tracker->_animationName) < 0) {
            faults.push_back(fmt::format("ability '{}': the hero's animator has no clip '{}'", id, tracker->_animationName));
        }
    }
    return faults;
}

} // namespace Orv::Hero
