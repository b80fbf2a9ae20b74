/*
 * Hands a graphic's colour and raycast flag to a field visitor.
 */
#include "engine/ui/Graphic.h"

#include "engine/serialize/FieldVisitor.h"

namespace Engine::Ui {

void Graphic::Fields(Serialize::FieldVisitor& visitor)
{
    Color.Visit(visitor, "Color");
    RaycastTarget.Visit(visitor, "RaycastTarget");
}

} // namespace Engine::Ui
