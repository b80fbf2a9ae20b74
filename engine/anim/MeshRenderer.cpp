/*
 * Passes the mesh and material addresses to a field visitor as "Mesh" and "Material".
 */
#include "engine/anim/MeshRenderer.h"

#include "engine/serialize/FieldVisitor.h"

namespace Engine::Anim {

void MeshRenderer::Fields(Engine::Serialize::FieldVisitor& visitor)
{
    visitor("Mesh", MeshAddress);
    visitor("Material", MaterialAddress);
}

} // namespace Engine::Anim
