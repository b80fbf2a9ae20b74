#include "combat/ProjectileView.h"

#include "engine/serialize/FieldVisitor.h"

namespace Orv::Combat {

void ProjectileView::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("MeshHolder", MeshHolder);
    visitor("RotationPivot", RotationPivot);
    visitor("CollapseParticle", CollapseParticle);
}

} // namespace Orv::Combat
