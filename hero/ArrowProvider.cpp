/*
 * Serializes the guide arrow's hide distance and view link under their field names.
 */
#include "hero/ArrowProvider.h"

#include "engine/serialize/FieldVisitor.h"

namespace Orv::Hero {

void ArrowProvider::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("HideDistance", HideDistance);
    visitor("Arrow", Arrow);
}

} // namespace Orv::Hero
