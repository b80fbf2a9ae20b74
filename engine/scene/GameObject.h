#pragma once

#include "engine/scene/ChangeListener.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WeakRef.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine::Scene {

class RectTransform;
class Scene;

// A node of the scene graph: a name, a tag, a layer, an own active flag, a Transform (or a RectTransform
// for UI) and the components attached to it. Objects without a parent are roots of a scene.
class GameObject : public Object {
public:
    enum class TransformKind { Plain, Rect };

    ~GameObject() override;

    // Creates an active, empty object under `parent`, or as a root of the active scene.
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr,
                              TransformKind kind = TransformKind::Plain);
    // Removes the object (with its subtree) or the component at the end of the frame. Null and objects
    // already on their way out are ignored.
    static void Destroy(GameObject* object);
    static void Destroy(GameObject& object) { Destroy(&object); }
    static void Destroy(Component* component);
    static void Destroy(Component& component) { Destroy(&component); }
    // Removes at once, with the same callbacks; for tools and for undoing a failed construction.
    static void DestroyImmediate(GameObject* object);

    // The first active object with this exact name ("Parent/Child" paths start at a scene root).
    [[nodiscard]] static GameObject* Find(std::string_view name);
    // Active objects carrying the tag, in creation order.
    [[nodiscard]] static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    [[nodiscard]] static GameObject* FindWithTag(std::string_view tag);

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer);
    std::string LayerName() const { return Layers::LayerToName(_layer); }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    [[nodiscard]] bool IsDestroyPending() const { return _destroyPending; }
    // A template's object: outside every scene, never active, never called back.
    [[nodiscard]] bool IsTemplate() const { return _isTemplate; }

    [[nodiscard]] Transform& GetTransform() const { return *_transform; }
    // The RectTransform of a UI object, or null.
    [[nodiscard]] RectTransform* GetRectTransform() const;
    [[nodiscard]] Scene* GetScene() const;

    // Attaches a new component. On an object active in the hierarchy its Awake and OnEnable run before
    // this returns. A second Transform is refused.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Scene::Component");
        static_assert(!std::is_base_of_v<Transform, T>, "an object has exactly one transform");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // Attaches a component made elsewhere (the template loader makes them by type name).
    Component& AddComponent(std::unique_ptr<Component> component);

    template <typename T>
    [[nodiscard]] T* GetComponent() const
    {
        for (const auto& component : _components) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !component->_destroyPending) {
                return typed;
            }
        }
        return nullptr;
    }
    template <typename T>
    [[nodiscard]] std::vector<T*> GetComponents() const
    {
        std::vector<T*> result;
        for (const auto& component : _components) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !component->_destroyPending) {
                result.push_back(typed);
            }
        }
        return result;
    }
    // On this object or below it, depth first in child order; inactive objects only when asked for.
    template <typename T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !_activeInHierarchy) {
            return nullptr;
        }
        if (auto* found = GetComponent<T>()) {
            return found;
        }
        for (auto* child : _transform->Children()) {
            if (auto* found = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> result;
        CollectInChildren<T>(result, includeInactive);
        return result;
    }
    // On this object or one of its parents, nearest first.
    template <typename T>
    [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const
    {
        for (const GameObject* object = this; object != nullptr;) {
            if (includeInactive || object->_activeInHierarchy) {
                if (auto* found = object->GetComponent<T>()) {
                    return found;
                }
            }
            auto* parent = object->_transform->Parent();
            object = parent != nullptr ? &parent->GetGameObject() : nullptr;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // The one change listener of the process (null: none); the UI sets itself while it lives.
    static void SetChangeListener(IChangeListener* listener) { _changeListener = listener; }
    static IChangeListener* ChangeListener() { return _changeListener; }
    // Reports a change of this object to the listener; template objects report nothing.
    void NotifyChanged(Change change)
    {
        if (_changeListener != nullptr && !_isTemplate) {
            _changeListener->OnObjectChanged(*this, change);
        }
    }
    // The listener's note on this object (see ListenerSlot).
    ListenerSlot& Slot() const { return _slot; }

    // Calls a registered method by name on every component of this object that has one (animation
    // events, bound handlers); false when none had it. Defined with the serializer
    // (engine/serialize/SceneBindings.cpp), which owns the registry.
    bool SendMessage(std::string_view method);
    bool SendMessage(std::string_view method, const std::string& argument);
    bool SendMessage(std::string_view method, float argument);
    bool SendMessage(std::string_view method, int argument);

private:
    friend class SceneManager;
    friend class Transform;

    GameObject(std::string name, TransformKind kind);
    void Attach(std::unique_ptr<Component> component);
    // The only writer of _activeInHierarchy: its components keep a copy for IsActiveAndEnabled.
    void SetActiveInHierarchy(bool active)
    {
        _activeInHierarchy = active;
        for (const auto& component : _components) {
            component->_objectActive = active;
        }
    }
    template <typename T>
    void CollectInChildren(std::vector<T*>& result, bool includeInactive) const
    {
        if (!includeInactive && !_activeInHierarchy) {
            return;
        }
        for (const auto& component : _components) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !component->_destroyPending) {
                result.push_back(typed);
            }
        }
        for (auto* child : _transform->Children()) {
            child->GetGameObject().CollectInChildren<T>(result, includeInactive);
        }
    }

    // What every frame's walks read (a change note, the flags, the transform, the layer) comes first, next
    // to the base's liveness: one or two cache lines for an object met cold; the names come last.
    Transform* _transform = nullptr;
    mutable ListenerSlot _slot;
    int _layer = Layers::Default;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyPending = false;
    bool _isTemplate = false;
    // While a template or scene is being built its subtree counts as inactive, so no callback runs early.
    bool _suspended = false;
    std::vector<std::unique_ptr<Component>> _components;
    Scene* _scene = nullptr;  // set on roots only
    static inline IChangeListener* _changeListener = nullptr;
    std::string _name;
    std::string _tag = "Untagged";
};

template <typename T>
T* Component::GetComponent() const
{
    return _gameObject->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const
{
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const
{
    return _gameObject->GetComponentInParent<T>(includeInactive);
}

} // namespace Engine::Scene
