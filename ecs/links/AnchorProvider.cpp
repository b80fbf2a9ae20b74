/*
 * Hands the anchor reference to a field visitor under "Anchor".
 */
#include "ecs/links/AnchorProvider.h"

#include "engine/serialize/FieldVisitor.h"

namespace Orv::Ecs {

void AnchorProvider::Fields(Engine::Serialize::FieldVisitor& visitor) { visitor("Anchor", Anchor); }

} // namespace Orv::Ecs
