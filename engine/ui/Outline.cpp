#include "engine/ui/Outline.h"

#include "engine/serialize/FieldVisitor.h"

namespace Engine::UI {

void Outline::Fields(Serialize::FieldVisitor& visitor)
{
    visitor("Color", Color);
    visitor("Distance", Distance);
}

} // namespace Engine::UI
