/*
 * Binds scene component classes to the names by which templates refer to them.
 */
#include "combat/BuffTypes.h"

#include "combat/AdditionalBuffVfxProvider.h"
#include "combat/EffectEndingHolder.h"
#include "combat/ProjectileView.h"
#include "engine/serialize/TypeRegistry.h"
#include "ui/BuffStatusView.h"
#include "ui/HealthBarView.h"

namespace Orv::Combat {

void RegisterBuffTypes()
{
    using Engine::Serialize::TypeRegistry;
    // Each string is the key that templates use, so renaming one here breaks the templates that
    // still hold the old name.
    TypeRegistry::RegisterComponent<EffectEndingHolder>("EffectEndingHolder");
    TypeRegistry::RegisterComponent<AdditionalBuffVfxProvider>("AdditionalBuffVfxProvider");
    TypeRegistry::RegisterComponent<ProjectileView>("ProjectileView");
    TypeRegistry::RegisterComponent<Orv::Ui::HealthBarView>("HealthBarView");
    TypeRegistry::RegisterComponent<Orv::Ui::BuffStatusView>("BuffStatusView");
}

} // namespace Orv::Combat
