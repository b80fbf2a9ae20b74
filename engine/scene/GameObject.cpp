/*
 * Builds objects around their one transform and guards the requests that change them. Creation,
 * lookup, destruction and activation are handed to SceneManager once the checks here pass.
 * Template objects are kept apart: their flags and components can be set, but nothing is reported
 * or registered for them, and destroy requests on them are refused.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Log.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"

namespace Engine::Scene {

using Engine::Core::Log;

GameObject::GameObject(std::string name, TransformKind kind) : _name(std::move(name))
{
    std::unique_ptr<Transform> transform;
    if (kind == TransformKind::Rect) {
        transform = std::make_unique<RectTransform>();
    } else {
        transform = std::make_unique<Transform>();
    }
    // The raw pointer is taken before ownership moves into _components, where the transform is
    // always the first entry. Its back pointers are set by hand because Attach would also report
    // and register it, too early for an object still being constructed.
    _transform = transform.get();
    _transform->_gameObject = this;
    _transform->_transform = _transform;
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent, TransformKind kind)
{
    return SceneManager::CreateObject(std::move(name), parent, kind);
}

void GameObject::Destroy(GameObject* object)
{
    // Null, dead or already queued objects are ignored, so destroying twice in a frame queues
    // once.
    if (object == nullptr || !object->IsAlive() || object->_destroyPending) {
        return;
    }
    if (object->_isTemplate) {
        Log::Error("Destroy: '{}' belongs to a template; release the template instead", object->_name);
        return;
    }
    SceneManager::QueueDestroy(*object);
}

void GameObject::Destroy(Component* component)
{
    if (component == nullptr || !component->IsAlive() || component->_destroyPending) {
        return;
    }
    // Every object relies on _transform being valid, so it can only go together with its object.
    if (dynamic_cast<Transform*>(component) != nullptr) {
        Log::Error("Destroy: the transform of '{}' cannot be removed; destroy the object", component->Name());
        return;
    }
    if (component->_gameObject->_isTemplate) {
        Log::Error("Destroy: a component of template object '{}' cannot be removed", component->Name());
        return;
    }
    SceneManager::QueueDestroy(*component);
}

void GameObject::DestroyImmediate(GameObject* object)
{
    // Unlike Destroy, this does not test _destroyPending: an object already queued can still be
    // removed at once.
    if (object == nullptr || !object->IsAlive() || object->_isTemplate) {
        return;
    }
    SceneManager::DestroyNow(*object);
}

GameObject* GameObject::Find(std::string_view name)
{
    return SceneManager::Find(name);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag)
{
    return SceneManager::FindGameObjectsWithTag(tag);
}

GameObject* GameObject::FindWithTag(std::string_view tag)
{
    auto found = SceneManager::FindGameObjectsWithTag(tag);
    return found.empty() ? nullptr : found.front();
}

void GameObject::SetLayer(int layer)
{
    // Valid layers run from 0 to Layers::Count - 1; a rejected one leaves the old layer in place.
    if (layer < 0 || layer >= Layers::Count) {
        Log::Error("GameObject '{}': layer {} is out of range", _name, layer);
        return;
    }
    _layer = layer;
}

void GameObject::SetActive(bool active)
{
    if (_activeSelf == active) {
        return;
    }
    // Stored before the refresh, so callbacks it runs already see the new value. On a template the
    // flag is all that changes.
    _activeSelf = active;
    if (!_isTemplate) {
        // Reported first: a callback of the refresh may destroy this object.
        NotifyChanged(Change::Tree);
        SceneManager::RefreshActive(*this);
    }
}

RectTransform* GameObject::GetRectTransform() const
{
    // The static_cast is valid only because IsRect is tested first; a plain transform gives
    // nullptr.
    return _transform->IsRect() ? static_cast<RectTransform*>(_transform) : nullptr;
}

Scene* GameObject::GetScene() const
{
    const Transform* root = _transform;
    while (root->Parent() != nullptr) {
        root = root->Parent();
    }
    // The scene is read from the root alone, so a child follows its root's scene after
    // re-parenting without being updated itself.
    return root->GetGameObject()._scene;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component)
{
    if (!component) {
        throw std::invalid_argument("AddComponent: no component given");
    }
    if (dynamic_cast<Transform*>(component.get()) != nullptr) {
        throw std::invalid_argument("AddComponent: an object has exactly one transform");
    }
    Component& ref = *component;
    Attach(std::move(component));
    return ref;
}

void GameObject::Attach(std::unique_ptr<Component> component)
{
    Component& ref = *component;
    // These links and the active flag are filled in before Register, so that Awake can already use
    // GetGameObject, GetTransform and IsActiveAndEnabled.
    ref._gameObject = this;
    ref._transform = _transform;
    ref._objectActive = _activeInHierarchy;
    _components.push_back(std::move(component));
    if (!_isTemplate) {
        // Reported first: its Awake may destroy this object.
        NotifyChanged(Change::Tree);
        SceneManager::Register(ref);
    }
}

} // namespace Engine::Scene
