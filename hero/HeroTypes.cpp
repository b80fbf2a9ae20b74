#include "hero/HeroTypes.h"

#include "hero/AimingView.h"
#include "hero/AimingViewProvider.h"
#include "hero/ArrowProvider.h"

#include "engine/serialize/FieldVisitor.h"
#include "engine/serialize/TypeRegistry.h"

namespace Orv::Hero {

void RegisterHeroTypes()
{
    using Engine::Serialize::TypeRegistry;
    TypeRegistry::RegisterComponent<AimingView>("AimingView");
    TypeRegistry::RegisterComponent<AimingViewProvider>("AimingViewProvider");
    TypeRegistry::RegisterComponent<ArrowProvider>("ArrowProvider");
    TypeRegistry::RegisterComponent<ArrowCamera>("ArrowCamera");
}

} // namespace Orv::Hero
