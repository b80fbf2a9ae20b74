#include "engine/ui/Graphic.h"

#include "engine/serialize/FieldVisitor.h"

namespace Engine::UI {

void Graphic::Fields(Serialize::FieldVisitor& visitor)
{
    visitor("Color", Color);
    visitor("RaycastTarget", RaycastTarget);
}

} // namespace Engine::UI
