#pragma once

#include "engine/scene/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine::Serialize {
class FieldVisitor;
}

namespace Engine::Scene {

class GameObject;
class Transform;

// The behaviour base of everything attached to a GameObject. The engine calls, per component:
// Awake once, when its object is first active in the hierarchy (inside Create/Instantiate, a scene load,
// AddComponent or SetActive(true)); OnEnable right after Awake and whenever it becomes active and enabled
// again; Start once, just before its first FixedUpdate or Update; OnDisable when it stops being active
// and enabled, and before OnDestroy; OnDestroy at the end-of-frame removal (children before parents).
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy (the component receives frame callbacks).
    bool IsActiveAndEnabled() const;
    bool IsDestroyPending() const { return _destroyPending; }

    // The registered type name ("Transform" for the transform), or an empty string for an unregistered type.
    // Defined with the serializer (engine/serialize/SceneBindings.cpp), which owns the registry.
    std::string_view TypeName() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // The fields that templates store, copies carry and tests compare; derived types list theirs.
    virtual void Fields(Engine::Serialize::FieldVisitor& visitor);

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneManager;
    friend class GameObject;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _onEnableCalled = false;
    bool _started = false;
    bool _startQueued = false;
    bool _destroyPending = false;
};

} // namespace Engine::Scene
