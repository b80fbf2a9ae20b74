#pragma once

#include "hero/AbilitiesHolder.h"

#include "core/config/CharacterHolderConfig.h"
#include "engine/anim/AnimatorController.h"

#include <string>
#include <vector>

namespace Orv::Hero {

// What the hero's content must hold beyond its files reading: a level with a critical chance has a critical
// hit above 0; the combo can go on (MaxTimeBetweenAttacks is not shorter than any combo clip, since the next
// attack starts only once a clip is over); every ability the character names is configured, with a record
// of level 1, a bursting flare record with a damage, and a spiral tracker's clip in the hero's animator.
// Returns one line per fault, naming the character, level or ability.
std::vector<std::string> CheckHeroContent(const Orv::Core::CharacterConfig& character,
                                          const Engine::Anim::AnimatorController* controller,
                                          const AbilitiesHolder& abilities);

// The rules of one ability, which CheckHeroContent applies to each ability of a character: a record of level
// 1; a bursting flare's records each with a damage; a spiral tracker's clip in the hero's animator and its
// tracker template named; a dexterous shot's clip in the animator, landing after it starts moving (the dash
// moves between the two moments).
std::vector<std::string> CheckAbilityContent(const IAbility& ability, const Engine::Anim::AnimatorController* controller);

// The hero's animator controller has every parameter the battle sets on the hero, of the type it is set as
// (an animator asked for a parameter it lacks only logs it, so the move, attack, ability, recall or death
// would silently not play). One line per missing or mistyped parameter.
std::vector<std::string> CheckHeroAnimator(const Engine::Anim::AnimatorController& controller);

} // namespace Orv::Hero
