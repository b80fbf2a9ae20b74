#pragma once

#include "engine/anim/MaterialSlot.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/serialize/AssetAddress.h"

#include <memory>

namespace Engine::Render {
class Mesh;
}

namespace Engine::Anim {

// Draws a mesh with a material on its object's layer. The material is shared until a property is written
// through Materials, which first gives this renderer its own copy.
class MeshRenderer : public Scene::Component {
public:
    std::shared_ptr<const Render::Mesh> Mesh;
    MaterialSlot<Render::Material> Materials;
    // Where the template's mesh and material come from; the loader of the scene resolves them.
    Serialize::AssetAddress MeshAddress;
    Serialize::AssetAddress MaterialAddress;

    void Fields(Engine::Serialize::FieldVisitor& visitor) override;
};

} // namespace Engine::Anim
