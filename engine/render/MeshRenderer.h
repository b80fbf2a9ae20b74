#pragma once

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/serialize/AssetAddress.h"

#include <glm/vec4.hpp>

#include <memory>
#include <string_view>
#include <vector>

namespace Engine::Render {

// The visible form of a scene object: a mesh drawn with a material at the object's transform, seen by the
// cameras whose culling mask holds the object's layer. Content names both by address; code may set them
// directly. The material is shared until something writes a property through the renderer: the first
// write copies it into this renderer's own instance, so one road's progress never changes another's.
class MeshRenderer : public Scene::Component {
public:
    Serialize::AssetAddress MeshAddress;
    Serialize::AssetAddress MaterialAddress;

    // Enabled renderers on active objects, in the order they were enabled.
    static const std::vector<MeshRenderer*>& EnabledRenderers() { return _enabled; }
    // Adds "MeshRenderer" to the type registry (templates and scenes name it).
    static void Register();

    [[nodiscard]] const Mesh* GetMesh() const { return _mesh.get(); }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { _mesh = std::move(mesh); }

    const std::shared_ptr<const Material>& SharedMaterial() const { return _shared; }
    // Replaces the shared material and drops this renderer's instance.
    void SetSharedMaterial(std::shared_ptr<const Material> material);
    // This renderer's own material, copied from the shared one on first use.
    Material& GetMaterial();
    [[nodiscard]] bool HasMaterialInstance() const { return _instance != nullptr; }
    // What draws: the instance if there is one, else the shared material (nullptr when neither is set).
    const Material* MaterialInUse() const { return _instance ? _instance.get() : _shared.get(); }

    void SetFloat(std::string_view name, float value) { GetMaterial().SetFloat(name, value); }
    void SetVector(std::string_view name, const glm::vec4& value) { GetMaterial().SetVector(name, value); }
    void SetColour(std::string_view name, const glm::vec4& value) { GetMaterial().SetColour(name, value); }
    [[nodiscard]] float GetFloat(std::string_view name, float fallback = 0.0f) const;
    [[nodiscard]] glm::vec4 GetVector(std::string_view name, const glm::vec4& fallback = glm::vec4(0.0f)) const;

    // "Mesh" and "Material" addresses.
    void Fields(Serialize::FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<MeshRenderer*> _enabled;

    std::shared_ptr<const Mesh> _mesh;
    std::shared_ptr<const Material> _shared;
    std::unique_ptr<Material> _instance;
};

} // namespace Engine::Render
