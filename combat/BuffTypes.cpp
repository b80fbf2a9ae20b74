#include "combat/BuffTypes.h"

#include "combat/AdditionalBuffVfxProvider.h"
#include "combat/EffectEndingHolder.h"
#include "combat/ProjectileView.h"
#include "engine/serialize/TypeRegistry.h"

namespace Orv::Combat {

void RegisterBuffTypes()
{
    using Engine::Serialize::TypeRegistry;
    TypeRegistry::RegisterComponent<EffectEndingHolder>("EffectEndingHolder");
    TypeRegistry::RegisterComponent<AdditionalBuffVfxProvider>("AdditionalBuffVfxProvider");
    TypeRegistry::RegisterComponent<ProjectileView>("ProjectileView");
}

} // namespace Orv::Combat
