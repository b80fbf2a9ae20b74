/*
 * Checks a hero's loaded content against rules that tie its parts together, and reports each
 * breach as a line of text instead of stopping at the first. CheckHeroContent walks the
 * character's levels, combo and ability names, and hands each ability it finds to
 * CheckAbilityContent, whose lines it appends to its own. CheckHeroAnimator stands apart and
 * compares a controller with a fixed table of parameters. The functions only read their arguments,
 * and an empty result means that no rule was broken.
 */
#include "hero/HeroContentRules.h"

#include "hero/AbilityKinds.h"

#include <fmt/format.h>

namespace Orv::Hero {

// The three passes are independent, so one call can report level, combo and ability faults
// together. The controller may be null: the combo pass is then skipped, and CheckAbilityContent
// skips its clip rules too.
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
            // A combo clip the controller lacks gives no fault here; the test on clip also keeps a
            // negative index out of Clips. Equal times pass: with a limit of 0.8 s, a clip of 0.8
            // s is accepted and one of 0.9 s is reported.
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
            // Without a configuration nothing is left to check, and the call below dereferences
            // the pointer.
            continue;
        }
        const auto own = CheckAbilityContent(*ability, controller);
        faults.insert(faults.end(), own.begin(), own.end());
    }
    return faults;
}

std::vector<std::string> CheckHeroAnimator(const Engine::Anim::AnimatorController& controller)
{
    using Engine::Anim::ParameterType;
    // What the hero's systems set: movement and aiming, the basic attack and its combo, the abilities, the
    // recall's channel and the death.
    static const struct {
        const char* Name;
        ParameterType Type;
    } parameters[] = {
        {"Moving", ParameterType::Bool},           {"Aiming", ParameterType::Bool},
        {"Flip", ParameterType::Bool},             {"Speed_X", ParameterType::Float},
        {"Speed_Z", ParameterType::Float},         {"Attack", ParameterType::Trigger},
        {"Combo", ParameterType::Int},             {"Ability", ParameterType::Trigger},
        {"Ability_Options", ParameterType::Int},   {"TeleportationEnter", ParameterType::Trigger},
        {"TeleportationExit", ParameterType::Trigger}, {"TeleportationPrevent", ParameterType::Trigger},
        {"Death", ParameterType::Trigger},
    };
    std::vector<std::string> faults;
    // Each entry yields at most one line, since the type is compared only once the parameter is
    // found. A further parameter set on the hero needs its own row in the table, or its absence
    // goes unreported.
    for (const auto& wanted : parameters) {
        const int index = controller.FindParameter(wanted.Name);
        if (index < 0) {
            faults.push_back(fmt::format("the hero's animator '{}' has no parameter '{}'", controller.Name, wanted.Name));
        } else if (controller.Parameters[static_cast<std::size_t>(index)].Type != wanted.Type) {
            faults.push_back(fmt::format("the hero's animator '{}': parameter '{}' is of another type than the hero sets",
                                         controller.Name, wanted.Name));
        }
    }
    return faults;
}

// The level 1 rule holds for every kind of ability; the dynamic_casts then add the rules of the
// kind at hand. A new kind gets only the level 1 rule until it has a branch here.
std::vector<std::string> CheckAbilityContent(const IAbility& ability, const Engine::Anim::AnimatorController* controller)
{
    std::vector<std::string> faults;
    const std::string& id = ability.Id();
    if (!ability.HaveLevel(1)) {
        faults.push_back(fmt::format("ability '{}' has no record of level 1", id));
    }
    if (const auto* flare = dynamic_cast<const BurstingFlareAbility*>(&ability)) {
        for (const auto& record : flare->Levels()) {
            if (record.Damages.empty()) {
                faults.push_back(fmt::format("ability '{}' level {}: no damage", id, record.Level()));
            }
        }
    }
    if (const auto* tracker = dynamic_cast<const SpiralTrackerAbility*>(&ability)) {
        if (controller != nullptr && controller->FindClip(tracker->_animationName) < 0) {
            faults.push_back(fmt::format("ability '{}': the hero's animator has no clip '{}'", id, tracker->_animationName));
        }
        // This needs no controller, so it is checked even when the clip rule above was skipped.
        if (tracker->_trackerTemplate.empty()) {
            faults.push_back(fmt::format("ability '{}': no tracker template", id));
        }
    }
    if (const auto* dash = dynamic_cast<const DexterousShotAbility*>(&ability); dash != nullptr && controller != nullptr) {
        const int index = controller->FindClip(dash->_animationName);
        if (index < 0) {
            faults.push_back(fmt::format("ability '{}': the hero's animator has no clip '{}'", id, dash->_animationName));
        } else {
            // The moments the ability reads from the clip: the dash moves between them.
            const auto& clip = controller->Clips[static_cast<std::size_t>(index)];
            // Without a matching event the dash counts from the clip's start, or to its end. The
            // flags keep the first match in the list: if events at 0.2 s and then 0.5 s both carry
            // the start parameter, start stays 0.2.
            float start = 0.0f;
            float landing = clip.Length;
            bool started = false;
            bool landed = false;
            for (const auto& event : clip.Events) {
                if (!started && event.StringParameter == dash->_startMovingEventParam) {
                    start = event.Time;
                    started = true;
                }
                if (!landed && event.StringParameter == dash->_landingEventParam) {
                    landing = event.Time;
                    landed = true;
                }
            }
            // Equal moments are a fault too, as they leave the dash no time to move in: 0.4 s and
            // 0.4 s is reported, 0.4 s and 0.5 s passes.
            if (landing <= start) {
                faults.push_back(fmt::format("ability '{}': the clip '{}' lands at {} s, not after it starts moving at {} s",
                                             id, dash->_animationName, landing, start));
            }
        }
    }
    return faults;
}

} // namespace Orv::Hero
