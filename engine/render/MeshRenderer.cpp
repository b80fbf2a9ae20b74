/*
 * Gives a scene object its mesh and material and keeps the shared list of enabled renderers,
 * copying the shared material only when a private one is asked for.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/serialize/FieldVisitor.h"
#include "engine/serialize/TypeRegistry.h"

#include <algorithm>

namespace Engine::Render {

void MeshRenderer::Register()
{
    Serialize::TypeRegistry::RegisterComponent<MeshRenderer>("MeshRenderer");
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<const Material> material)
{
    // Dropping the instance discards its property writes and invalidates references obtained from
    // GetMaterial.
    _shared = std::move(material);
    _instance.reset();
}

Material& MeshRenderer::GetMaterial()
{
    if (!_instance) {
        _instance = _shared ? std::make_unique<Material>(*_shared) : std::make_unique<Material>();
    }
    return *_instance;
}

float MeshRenderer::GetFloat(std::string_view name, float fallback) const
{
    // Reading goes through the material in use, so it never creates an instance.
    const Material* material = MaterialInUse();
    return material == nullptr ? fallback : material->GetFloat(name, fallback);
}

glm::vec4 MeshRenderer::GetVector(std::string_view name, const glm::vec4& fallback) const
{
    const Material* material = MaterialInUse();
    return material == nullptr ? fallback : material->GetVector(name, fallback);
}

void MeshRenderer::Fields(Serialize::FieldVisitor& visitor)
{
    visitor("Mesh", MeshAddress);
    visitor("Material", MaterialAddress);
}

void MeshRenderer::OnEnable()
{
    _enabled.push_back(this);
}

void MeshRenderer::OnDisable()
{
    // The list holds plain pointers without owning them; erasing keeps the others in order.
    std::erase(_enabled, this);
}

} // namespace Engine::Render
