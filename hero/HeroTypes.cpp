/*
 * Enters the hero's scene components in the engine's type registry, each under a text name. Two of
 * them also tie method names to member functions, so that those methods can be reached by name.
 * The registration has to run before content that uses these names is read.
 */
#include "hero/HeroTypes.h"

#include "hero/AbilityPanelView.h"
#include "hero/AimCancelZone.h"
#include "hero/AimingView.h"
#include "hero/AnimationEventHandler.h"
#include "hero/AimingViewProvider.h"
#include "hero/AnimationShotHandler.h"
#include "hero/ArrowProvider.h"
#include "hero/ExperienceView.h"
#include "hero/JoystickMoover.h"
#include "hero/JoystickStick.h"
#include "hero/JoystickView.h"
#include "hero/LevelUpText.h"
#include "hero/RadiusTargetSearchProvider.h"
#include "hero/TeleportationParticleProvider.h"
#include "hero/SpiralTrackerView.h"
#include "hero/UIAbilityView.h"

#include "engine/serialize/FieldVisitor.h"
#include "engine/serialize/TypeRegistry.h"

namespace Orv::Hero {

// Each name is a string of its own, so renaming a class does not change it, while changing the
// string breaks the match with content that uses the old one. A new scene component of the hero
// needs its own line here.
void RegisterHeroTypes()
{
    using Engine::Serialize::TypeRegistry;
    TypeRegistry::RegisterComponent<AimingView>("AimingView");
    TypeRegistry::RegisterComponent<AimingViewProvider>("AimingViewProvider");
    TypeRegistry::RegisterComponent<ArrowProvider>("ArrowProvider");
    TypeRegistry::RegisterComponent<ArrowCamera>("ArrowCamera");
    TypeRegistry::RegisterComponent<AnimationShotHandler>("AnimationShotHandler")
        .Method("AttackLeft", &AnimationShotHandler::AttackLeft)
        .Method("AttackRight", &AnimationShotHandler::AttackRight);
    // Only the methods listed here get a name under this component. The string and the member
    // pointer are separate, so a renamed function can keep its registered name.
    TypeRegistry::RegisterComponent<AnimationEventHandler>("AnimationEventHandler")
        .Method("AnimationEvent", &AnimationEventHandler::AnimationEvent)
        .Method("LaunchTracker", &AnimationEventHandler::LaunchTracker);
    TypeRegistry::RegisterComponent<AbilityPanelView>("AbilityPanelView");
    TypeRegistry::RegisterComponent<AimCancelZone>("AimCancelZone");
    TypeRegistry::RegisterComponent<ExperienceView>("ExperienceView");
    TypeRegistry::RegisterComponent<LevelUpText>("LevelUpText");
    TypeRegistry::RegisterComponent<JoystickMoover>("JoystickMoover");
    TypeRegistry::RegisterComponent<JoystickStick>("JoystickStick");
    TypeRegistry::RegisterComponent<JoystickView>("JoystickView");
    TypeRegistry::RegisterComponent<RadiusTargetSearchProvider>("RadiusTargetSearchProvider");
    TypeRegistry::RegisterComponent<TeleportationParticleProvider>("TeleportationParticleProvider");
    TypeRegistry::RegisterComponent<SpiralTrackerView>("SpiralTrackerView");
    TypeRegistry::RegisterComponent<UIAbilityView>("UIAbilityView");
}

} // namespace Orv::Hero
