#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Core {
class FrameLoop;
}

namespace Engine::Scene {

enum class LoadSceneMode { Single, Additive };

// The world of scene objects: the loaded scenes, every live object in creation order, the callbacks of
// components and the end-of-frame removal. One per process (the application installs it into its loop).
class SceneManager {
public:
    // Hooks the component callbacks into the loop (FixedUpdate, Update, LateUpdate, EndOfFrame) after
    // dropping whatever the previous run left. The application tears the world down (Reset) as it ends.
    static void Install(Engine::Core::FrameLoop& loop);
    // Destroys every object and scene at once (OnDisable/OnDestroy run) and starts over with one empty
    // active scene. Tests that use objects without an application call it first.
    static void Reset();

    // The frame phases, callable directly by tests that drive no loop.
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunLateUpdate();
    static void RunEndOfFrame();
    // OnApplicationQuit of every started, active and enabled component; the application calls it once.
    static void RunApplicationQuit();

    static Scene& ActiveScene();
    static void SetActiveScene(Scene& scene);
    // The scene that holds persistent roots.
    static Scene& PersistentScene();
    static std::vector<Scene*> LoadedScenes();
    // Keeps the object's root (and its subtree) alive across single-mode scene loads.
    static void DontDestroyOnLoad(GameObject& object);
    // A new, empty scene (made active when `activate`); scene loading builds on it.
    static Scene& CreateScene(std::string name, std::string address = {}, int buildIndex = -1, bool activate = false);
    // Destroys every object of the scene at once and forgets it; the active scene cannot be unloaded.
    static bool UnloadScene(Scene& scene);
    // Moves a root object to another scene.
    static void MoveToScene(GameObject& object, Scene& scene);

    // Every live object of the world, in creation order (templates excluded).
    static const std::vector<GameObject*>& AllObjects();
    [[nodiscard]] static GameObject* Find(std::string_view name);
    [[nodiscard]] static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Components of a type on objects of every loaded scene (the persistent one included), in object
    // creation order; inactive objects only when asked for.
    template <typename T>
    [[nodiscard]] static std::vector<T*> FindObjectsOfType(bool includeInactive = false)
    {
        std::vector<T*> result;
        for (auto* object : AllObjects()) {
            if (!includeInactive && !object->ActiveInHierarchy()) {
                continue;
            }
            if (object->_suspended || object->_destroyPending) {
                continue;
            }
            for (const auto& component : object->Components()) {
                if (auto* typed = dynamic_cast<T*>(component.get()); typed != nullptr && !component->IsDestroyPending()) {
                    result.push_back(typed);
                }
            }
        }
        return result;
    }
    template <typename T>
    [[nodiscard]] static T* FindObjectOfType(bool includeInactive = false)
    {
        for (auto* object : AllObjects()) {
            if ((!includeInactive && !object->ActiveInHierarchy()) || object->_suspended || object->_destroyPending) {
                continue;
            }
            if (auto* found = object->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    // Construction support for the template and scene loaders: objects made while a root is suspended
    // get no callback until Resume, which runs Awake/OnEnable over the subtree.
    static void Suspend(GameObject& root);
    static void Resume(GameObject& root);
    // Makes a template object: outside every scene, never active. Owned by the returned pointer's holder.
    static std::unique_ptr<GameObject> CreateTemplateObject(std::string name, GameObject* parent,
                                                           GameObject::TransformKind kind);

    // Registered by scene loading: runs in EndOfFrame after the destroyed objects are gone. Kept across
    // Reset; `Generation` tells the hook whether its work belongs to the current world.
    using EndOfFrameHook = std::function<void()>;
    static void SetSceneSwapHook(EndOfFrameHook hook);
    static std::uint64_t Generation();

    // Scene events: loaded after a scene's objects are built and awake, unloaded after its objects are gone.
    using ListenerId = std::uint64_t;
    static ListenerId AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener);
    static ListenerId AddSceneUnloadedListener(std::function<void(Scene&)> listener);
    static void RemoveListener(ListenerId id);
    static void NotifySceneLoaded(Scene& scene, LoadSceneMode mode);
    // Code that starts by itself with the application (a library's start-up line) registers here, even
    // from a static initialiser: each callback runs once per process, right after the first scene has
    // loaded, or at once when one already has. Kept across Reset.
    static void RunAfterFirstSceneLoad(std::function<void()> callback);
    static bool FirstSceneLoaded();

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;

    static GameObject& CreateObject(std::string name, Transform* parent, GameObject::TransformKind kind);
    static void Register(Component& component);
    static void QueueDestroy(GameObject& object);
    static void QueueDestroy(Component& component);
    static void DestroyNow(GameObject& object);
    static void DestroyComponentNow(Component& component);
    static void RefreshActive(GameObject& root);
    static void ActivateComponent(Component& component);
    static void DeactivateComponent(Component& component);
    static void RunPendingStarts();
    static void UnparkStart(Component& component);
    // One frame callback on every started, enabled component, in scene order.
    static void RunBehaviours(const char* name, void (Component::*callback)());
    // The same for a frame callback, over its own list of the components that may override it.
    static void RunFrameCallback(const char* name, void (Component::*callback)(), std::vector<Component*>& list,
                                 std::uint8_t skipBit);
    static void RemoveRoot(GameObject& object);
    static void AddRoot(GameObject& object, Scene& scene);
    static void Compact();

public:
    // Frees what destroyed objects left, unless a callback is running (internal).
    static void CompactNow();
};

} // namespace Engine::Scene
