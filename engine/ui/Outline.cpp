/*
 * Hands the outline's colour and distance to the serialization visitor by name.
 */
#include "engine/ui/Outline.h"

#include "engine/serialize/FieldVisitor.h"

namespace Engine::Ui {

void Outline::Fields(Serialize::FieldVisitor& visitor)
{
    Color.Visit(visitor, "Color");
    Distance.Visit(visitor, "Distance");
}

} // namespace Engine::Ui
