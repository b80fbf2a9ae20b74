#pragma once

#include "engine/scene/ChangeListener.h"
#include "engine/scene/Object.h"

#include <cstdint>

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
// OnApplicationQuit once when the application is asked to quit (the window closed, a stop signal, the
// game's own quit), on every started, active and enabled component, while everything still stands.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    [[nodiscard]] GameObject& GetGameObject() const { return *_gameObject; }
    // Held by the component itself: every frame system reads it, and going through the object costs a
    // cache miss more.
    [[nodiscard]] Transform& GetTransform() const { return *_transform; }
    const std::string& Name() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy (the component receives frame callbacks).
    [[nodiscard]] bool IsActiveAndEnabled() const { return _enabled && _objectActive; }
    [[nodiscard]] bool IsDestroyPending() const { return _destroyPending; }

    // The registered type name ("Transform" for the transform), or an empty string for an unregistered type.
    // Defined with the serializer (engine/serialize/SceneBindings.cpp), which owns the registry.
    std::string_view TypeName() const;

    template <typename T>
    [[nodiscard]] T* GetComponent() const;
    template <typename T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const;

    // The fields that templates store, copies carry and tests compare; derived types list theirs.
    virtual void Fields(Engine::Serialize::FieldVisitor& visitor);

    // Tells the change listener that this component's object changed (see ChangeListener.h). Setters
    // of values that something caches call it; a component not yet attached reports nothing.
    void NotifyChanged(Change change) const;

    // A byte a system may keep on the component for itself: the UI remembers here what the component
    // is to it, so its layout pass never tests types. 0 until a system sets it.
    std::uint8_t SystemTag() const { return _systemTag; }
    void SetSystemTag(std::uint8_t tag) const { _systemTag = tag; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults do nothing and tell the scene so: a component whose type does not override one of these
    // is left out of that frame walk from then on (an override must not call the default).
    virtual void FixedUpdate() { _skipFrameCallbacks |= SkipFixedUpdate; }
    virtual void Update() { _skipFrameCallbacks |= SkipUpdate; }
    virtual void LateUpdate() { _skipFrameCallbacks |= SkipLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

private:
    friend class SceneManager;
    friend class GameObject;

    GameObject* _gameObject = nullptr;
    Transform* _transform = nullptr;  // its object's, set with _gameObject
    bool _enabled = true;
    // A copy of the object's active-in-hierarchy flag, kept by the scene wherever that flag changes.
    bool _objectActive = false;
    bool _awoken = false;
    bool _onEnableCalled = false;
    bool _started = false;
    bool _startQueued = false;
    // Queued for Start, then disabled before it ran: out of the start list until it is enabled again.
    bool _startParked = false;
    bool _destroyPending = false;
    mutable std::uint8_t _systemTag = 0;
    static constexpr std::uint8_t SkipFixedUpdate = 1;
    static constexpr std::uint8_t SkipUpdate = 2;
    static constexpr std::uint8_t SkipLateUpdate = 4;
    std::uint8_t _skipFrameCallbacks = 0;
    // When it was first queued for Start: the start list is kept in this order.
    std::uint64_t _startOrder = 0;
};

} // namespace Engine::Scene
