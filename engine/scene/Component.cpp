/*
 * Routes a component's state changes to its object's change report and to SceneManager, which
 * handles activation.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace Engine::Scene {

Component::~Component() = default;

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
    // Before it is attached, a component only stores the flag; there is no object to report to
    // yet.
    if (_gameObject == nullptr) {
        return;
    }
    // Reported first: OnEnable or OnDisable may destroy this component.
    NotifyChanged(Change::Tree);
    // Nothing after these calls may touch a member, since the component may be gone.
    if (enabled) {
        SceneManager::ActivateComponent(*this);
    } else {
        SceneManager::DeactivateComponent(*this);
    }
}

void Component::NotifyChanged(Change change) const
{
    if (_gameObject != nullptr) {
        _gameObject->NotifyChanged(change);
    }
}

void Component::Fields(Engine::Serialize::FieldVisitor&) {}

} // namespace Engine::Scene
