/*
 * Exposes the pivot and axis to the field visitor under their serialized names.
 */
#include "combat/DirectionLookProvider.h"

#include "engine/serialize/FieldVisitor.h"

namespace Orv::Combat {


void DirectionLookProvider::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("RotationPivot", RotationPivot);
    visitor("Axis", Axis);
}

} // namespace Orv::Combat
