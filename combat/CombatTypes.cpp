/*
 * Enters two enums and three provider components into the type registry under text names, so that
 * templates can refer to them by name. It has to run before a template that uses these names is
 * read.
 */
#include "combat/CombatTypes.h"

#include "combat/DirectionLookProvider.h"
#include "combat/EffectHolderProvider.h"
#include "combat/OnHitFeedbackProvider.h"
#include "engine/serialize/TypeRegistry.h"

namespace Orv::Combat {

void RegisterCombatTypes()
{
    using Engine::Serialize::TypeRegistry;
    // The strings are what templates contain: renaming one breaks the templates that use it, while
    // the enumerator can be renamed freely.
    TypeRegistry::RegisterEnum<RotateAxis>("RotateAxis", {{"Y", RotateAxis::Y}, {"X", RotateAxis::X}, {"Z", RotateAxis::Z}});
    TypeRegistry::RegisterEnum<EffectPositionType>("EffectPositionType",
                                                   {{"None", EffectPositionType::None},
                                                    {"Bottom", EffectPositionType::Bottom},
                                                    {"Middle", EffectPositionType::Middle},
                                                    {"Top", EffectPositionType::Top},
                                                    {"Projectile", EffectPositionType::Projectile}});
    // Each provider is registered under its class name.
    TypeRegistry::RegisterComponent<DirectionLookProvider>("DirectionLookProvider");
    TypeRegistry::RegisterComponent<EffectHolderProvider>("EffectHolderProvider");
    TypeRegistry::RegisterComponent<OnHitFeedbackProvider>("OnHitFeedbackProvider");
}

} // namespace Orv::Combat
