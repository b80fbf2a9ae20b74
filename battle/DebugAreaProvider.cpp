/*
 * Reads both ring transforms by name; the strings must match those in the templates.
 */
#include "battle/DebugAreaProvider.h"

#include "engine/serialize/FieldVisitor.h"

namespace Orv::Battle {

void DebugAreaProvider::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("AreaRoot", AreaRoot);
    visitor("AreaView", AreaView);
}

} // namespace Orv::Battle
