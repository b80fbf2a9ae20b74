#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialize/TypeRegistry.h"

namespace Engine::Scene {

Component::~Component() = default;

Transform& Component::GetTransform() const
{
    return _gameObject->GetTransform();
}

const std::string& Component::Name() const
{
    return _gameObject->Name();
}

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    if (_gameObject == nullptr) {
        return;
    }
    if (enabled) {
        SceneManager::ActivateComponent(*this);
    } else {
        SceneManager::DeactivateComponent(*this);
    }
}

bool Component::IsActiveAndEnabled() const
{
    return _enabled && _gameObject != nullptr && _gameObject->ActiveInHierarchy();
}

std::string_view Component::TypeName() const
{
    const auto* type = Engine::Serialize::TypeRegistry::TypeOf(*this);
    return type != nullptr ? std::string_view(type->Name) : std::string_view{};
}

void Component::Fields(Engine::Serialize::FieldVisitor&) {}

} // namespace Engine::Scene
