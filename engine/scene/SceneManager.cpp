#include "engine/scene/SceneManager.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <exception>
#include <typeinfo>
#include <utility>

namespace Engine::Scene {

using Engine::Core::Log;

namespace {

// How many components ahead the frame walks ask for the next ones.
constexpr std::size_t FrameWalkAhead = 8;

struct World {
    std::vector<std::unique_ptr<GameObject>> owned;  // creation order
    std::vector<GameObject*> objects;                // the same, as plain pointers for the queries
    std::vector<Component*> behaviours;              // every attached component but transforms, in order
    // The same, less those whose type was seen not to override the callback (see Component).
    std::vector<Component*> fixedUpdates;
    std::vector<Component*> updates;
    std::vector<Component*> lateUpdates;
    // Components waiting for Start, in the order they were first queued (Component::_startOrder). One that
    // is disabled before its Start is parked: it leaves the list (pooled instances wait disabled for a long
    // time) and goes back to its place in the order when it is enabled again.
    std::vector<Component*> pendingStart;
    std::vector<Component*> pendingStartKept;
    std::uint64_t nextStartOrder = 1;
    // The position in pendingStart of the component whose Start is running, or NoStartWalk.
    static constexpr std::size_t NoStartWalk = static_cast<std::size_t>(-1);
    std::size_t startCursor = NoStartWalk;
    // Dynamic types seen to keep the default of frame callbacks, with those callbacks' skip bits (see
    // Component): their components never join those walks. Facts about types, so kept across Reset.
    std::vector<std::pair<const std::type_info*, std::uint8_t>> skipsByType;
    std::vector<std::unique_ptr<Component>> removedComponents;  // freed at the next compaction
    std::vector<WeakRef<GameObject>> destroyObjects;
    std::vector<WeakRef<Component>> destroyComponents;
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* active = nullptr;
    Scene* persistent = nullptr;
    int nextSceneHandle = 1;
    int iterating = 0;
    bool needsCompaction = false;
    std::uint64_t generation = 1;
    std::uint64_t nextListener = 1;
    std::vector<std::pair<SceneManager::ListenerId, std::function<void(Scene&, LoadSceneMode)>>> loadedListeners;
    std::vector<std::pair<SceneManager::ListenerId, std::function<void(Scene&)>>> unloadedListeners;
    // The subtree and the objects that changed of each RefreshActive in progress, by nesting depth (an
    // OnEnable may activate another object): kept between calls, so that a pooled view taken or given
    // back in a steady frame allocates nothing.
    struct RefreshScratch {
        std::vector<GameObject*> subtree;
        std::vector<std::pair<WeakRef<GameObject>, bool>> changed;
    };
    std::vector<std::unique_ptr<RefreshScratch>> refreshScratch;
    std::size_t refreshDepth = 0;
};

SceneManager::EndOfFrameHook& SwapHook()
{
    static SceneManager::EndOfFrameHook hook;
    return hook;
}

World& W()
{
    static World world;
    return world;
}

// Memory of destroyed objects is freed only when no callback is running: a callback may destroy the
// very object whose callback it is.
struct CallbackScope {
    CallbackScope() { ++W().iterating; }
    ~CallbackScope()
    {
        if (--W().iterating == 0 && W().needsCompaction) {
            SceneManager::CompactNow();
        }
    }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
};

template <typename Fn>
void Guarded(Component& component, const char* callback, Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& error) {
        Log::Error("{} of a component on '{}' failed: {}", callback, component.Name(), error.what());
    }
}

// The skip bits learned for a component's dynamic type (0 when none is known).
std::uint8_t KnownSkips(const std::type_info& type)
{
    for (const auto& [known, bits] : W().skipsByType) {
        if (known == &type) {
            return bits;
        }
    }
    return 0;
}

// Records that the type keeps the callback's default; true when that was not known yet.
bool LearnSkip(const std::type_info& type, std::uint8_t skipBit)
{
    for (auto& [known, bits] : W().skipsByType) {
        if (known == &type) {
            const bool learned = (bits & skipBit) == 0;
            bits |= skipBit;
            return learned;
        }
    }
    W().skipsByType.emplace_back(&type, skipBit);
    return true;
}

void CollectPreOrder(GameObject& root, std::vector<GameObject*>& out)
{
    out.push_back(&root);
    for (auto* child : root.GetTransform().Children()) {
        CollectPreOrder(child->GetGameObject(), out);
    }
}

Scene& EnsureScenes()
{
    World& w = W();
    if (w.active == nullptr) {
        w.scenes.push_back(std::make_unique<Scene>(w.nextSceneHandle++, "DontDestroyOnLoad", "", -1));
        w.persistent = w.scenes.back().get();
        w.scenes.push_back(std::make_unique<Scene>(w.nextSceneHandle++, "Untitled", "", -1));
        w.active = w.scenes.back().get();
    }
    return *w.active;
}

} // namespace

void SceneManager::Install(Engine::Core::FrameLoop& loop)
{
    using Engine::Core::FramePhase;
    Reset();
    loop.Add(FramePhase::FixedUpdate, [] { RunFixedUpdate(); });
    loop.Add(FramePhase::Update, [] { RunUpdate(); });
    loop.Add(FramePhase::LateUpdate, [] { RunLateUpdate(); });
    loop.Add(FramePhase::EndOfFrame, [] { RunEndOfFrame(); });
}

void SceneManager::Reset()
{
    World& w = W();
    // Roots of every scene go, each with its subtree, the way an end-of-frame removal would do it.
    for (int pass = 0; pass < 4; ++pass) {
        std::vector<WeakRef<GameObject>> roots;
        for (auto* object : w.objects) {
            if (object->IsAlive() && object->GetTransform().Parent() == nullptr) {
                roots.emplace_back(object);
            }
        }
        if (roots.empty()) {
            break;
        }
        for (auto& root : roots) {
            if (auto* object = root.Get()) {
                DestroyNow(*object);
            }
        }
    }
    w.destroyObjects.clear();
    w.destroyComponents.clear();
    w.pendingStart.clear();
    w.pendingStartKept.clear();
    w.behaviours.clear();
    w.fixedUpdates.clear();
    w.updates.clear();
    w.lateUpdates.clear();
    w.objects.clear();
    w.owned.clear();
    w.removedComponents.clear();
    w.scenes.clear();
    w.active = nullptr;
    w.persistent = nullptr;
    w.needsCompaction = false;
    w.iterating = 0;
    w.loadedListeners.clear();
    w.unloadedListeners.clear();
    ++w.generation;
    EnsureScenes();
}

Scene& SceneManager::ActiveScene()
{
    return EnsureScenes();
}

void SceneManager::SetActiveScene(Scene& scene)
{
    EnsureScenes();
    if (&scene != W().persistent) {
        W().active = &scene;
    }
}

Scene& SceneManager::PersistentScene()
{
    EnsureScenes();
    return *W().persistent;
}

std::vector<Scene*> SceneManager::LoadedScenes()
{
    EnsureScenes();
    std::vector<Scene*> result;
    for (auto& scene : W().scenes) {
        if (scene.get() != W().persistent) {
            result.push_back(scene.get());
        }
    }
    return result;
}

Scene& SceneManager::CreateScene(std::string name, std::string address, int buildIndex, bool activate)
{
    World& w = W();
    EnsureScenes();
    w.scenes.push_back(std::make_unique<Scene>(w.nextSceneHandle++, std::move(name), std::move(address), buildIndex));
    Scene& scene = *w.scenes.back();
    if (activate) {
        w.active = &scene;
    }
    return scene;
}

bool SceneManager::UnloadScene(Scene& scene)
{
    World& w = W();
    if (&scene == w.active || &scene == w.persistent) {
        return false;
    }
    while (!scene._roots.empty()) {
        DestroyNow(*scene._roots.front());
    }
    scene._isLoaded = false;
    const auto listeners = w.unloadedListeners;
    for (const auto& [id, listener] : listeners) {
        try {
            listener(scene);
        } catch (const std::exception& error) {
            Log::Error("sceneUnloaded listener failed for '{}': {}", scene.Name(), error.what());
        }
    }
    std::erase_if(w.scenes, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
    return true;
}

void SceneManager::DontDestroyOnLoad(GameObject& object)
{
    if (object.IsTemplate()) {
        return;
    }
    MoveToScene(object.GetTransform().Root().GetGameObject(), PersistentScene());
}

void SceneManager::MoveToScene(GameObject& object, Scene& scene)
{
    if (object.GetTransform().Parent() != nullptr || object.IsTemplate()) {
        Log::Error("MoveToScene: '{}' is not a root object", object.Name());
        return;
    }
    if (object._scene == &scene) {
        return;
    }
    RemoveRoot(object);
    AddRoot(object, scene);
}

void SceneManager::AddRoot(GameObject& object, Scene& scene)
{
    object._scene = &scene;
    scene._roots.push_back(&object);
}

void SceneManager::RemoveRoot(GameObject& object)
{
    if (object._scene != nullptr) {
        std::erase(object._scene->_roots, &object);
        object._scene = nullptr;
    }
}

const std::vector<GameObject*>& SceneManager::AllObjects()
{
    return W().objects;
}

GameObject* SceneManager::Find(std::string_view name)
{
    if (name.find('/') != std::string_view::npos) {
        const bool fromRoot = name.front() == '/';
        std::string_view path = fromRoot ? name.substr(1) : name;
        const auto slash = path.find('/');
        const std::string_view rootName = path.substr(0, slash);
        const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (auto* object : W().objects) {
            if (!object->ActiveInHierarchy() || object->Name() != rootName) {
                continue;
            }
            if (fromRoot && object->GetTransform().Parent() != nullptr) {
                continue;
            }
            if (auto* found = object->GetTransform().Find(rest); found != nullptr && found->GetGameObject().ActiveInHierarchy()) {
                return &found->GetGameObject();
            }
        }
        return nullptr;
    }
    for (auto* object : W().objects) {
        if (object->ActiveInHierarchy() && object->Name() == name) {
            return object;
        }
    }
    return nullptr;
}

std::vector<GameObject*> SceneManager::FindGameObjectsWithTag(std::string_view tag)
{
    std::vector<GameObject*> result;
    for (auto* object : W().objects) {
        if (object->ActiveInHierarchy() && object->Tag() == tag) {
            result.push_back(object);
        }
    }
    return result;
}

GameObject& SceneManager::CreateObject(std::string name, Transform* parent, GameObject::TransformKind kind)
{
    World& w = W();
    EnsureScenes();
    if (parent != nullptr && (!parent->IsAlive() || parent->GetGameObject().IsTemplate())) {
        Log::Error("Create: '{}' cannot be made under '{}'; it becomes a root", name, parent->Name());
        parent = nullptr;
    }
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), kind));
    GameObject& object = *owned;
    w.owned.push_back(std::move(owned));
    w.objects.push_back(&object);
    if (parent != nullptr) {
        object._transform->_parent = parent;
        parent->_children.push_back(object._transform);
    } else {
        AddRoot(object, *w.active);
    }
    object.NotifyChanged(Change::Tree);
    RefreshActive(object);
    return object;
}

std::unique_ptr<GameObject> SceneManager::CreateTemplateObject(std::string name, GameObject* parent,
                                                              GameObject::TransformKind kind)
{
    std::unique_ptr<GameObject> object(new GameObject(std::move(name), kind));
    object->_isTemplate = true;
    if (parent != nullptr) {
        object->_transform->_parent = parent->_transform;
        parent->_transform->_children.push_back(object->_transform);
    }
    return object;
}

void SceneManager::Register(Component& component)
{
    World& w = W();
    w.behaviours.push_back(&component);
    // A type known to keep a callback's default would only leave that walk after its first call.
    const std::uint8_t skips = KnownSkips(typeid(component));
    component._skipFrameCallbacks |= skips;
    if ((skips & Component::SkipFixedUpdate) == 0) {
        w.fixedUpdates.push_back(&component);
    }
    if ((skips & Component::SkipUpdate) == 0) {
        w.updates.push_back(&component);
    }
    if ((skips & Component::SkipLateUpdate) == 0) {
        w.lateUpdates.push_back(&component);
    }
    if (component._gameObject->_activeInHierarchy) {
        ActivateComponent(component);
    }
}

void SceneManager::Suspend(GameObject& root)
{
    root._suspended = true;
    RefreshActive(root);
}

void SceneManager::Resume(GameObject& root)
{
    root._suspended = false;
    root.NotifyChanged(Change::Tree);
    RefreshActive(root);
}

void SceneManager::RefreshActive(GameObject& root)
{
    if (root._isTemplate) {
        return;
    }
    CallbackScope scope;
    World& w = W();
    if (w.refreshDepth == w.refreshScratch.size()) {
        w.refreshScratch.push_back(std::make_unique<World::RefreshScratch>());
    }
    World::RefreshScratch& scratch = *w.refreshScratch[w.refreshDepth];
    struct Depth {
        World& w;
        World::RefreshScratch& scratch;
        explicit Depth(World& world, World::RefreshScratch& s) : w(world), scratch(s) { ++w.refreshDepth; }
        ~Depth()
        {
            scratch.subtree.clear();
            scratch.changed.clear();
            --w.refreshDepth;
        }
    } depth(w, scratch);
    std::vector<GameObject*>& subtree = scratch.subtree;
    CollectPreOrder(root, subtree);
    auto& changed = scratch.changed;
    for (auto* object : subtree) {
        const Transform* parent = object->_transform->Parent();
        const bool parentActive = parent == nullptr || parent->GetGameObject()._activeInHierarchy;
        const bool now = parentActive && object->_activeSelf && !object->_suspended;
        if (now != object->_activeInHierarchy) {
            object->SetActiveInHierarchy(now);
            changed.emplace_back(object, now);
        }
    }
    for (auto& [ref, becameActive] : changed) {
        GameObject* object = ref.Get();
        if (object == nullptr) {
            continue;
        }
        // Index loop: an Awake may add components to its own object.
        for (std::size_t i = 0; i < object->_components.size(); ++i) {
            Component& component = *object->_components[i];
            if (component._destroyPending && becameActive) {
                continue;
            }
            if (becameActive) {
                ActivateComponent(component);
            } else {
                DeactivateComponent(component);
            }
        }
    }
}

void SceneManager::ActivateComponent(Component& component)
{
    GameObject& object = *component._gameObject;
    // An object has exactly one transform, so the component is a transform when it is the object's own.
    if (!object._activeInHierarchy || object._isTemplate || &component == static_cast<Component*>(object._transform)) {
        return;
    }
    CallbackScope scope;
    if (!component._awoken) {
        component._awoken = true;
        Guarded(component, "Awake", [&] { component.Awake(); });
    }
    if (object._activeInHierarchy && component._enabled && !component._onEnableCalled && component.IsAlive()) {
        component._onEnableCalled = true;
        Guarded(component, "OnEnable", [&] { component.OnEnable(); });
        if (!component._started && !component._startQueued) {
            component._startQueued = true;
            component._startOrder = W().nextStartOrder++;
            W().pendingStart.push_back(&component);
        } else if (component._startParked) {
            UnparkStart(component);
        }
    }
}

void SceneManager::DeactivateComponent(Component& component)
{
    CallbackScope scope;
    if (component._onEnableCalled) {
        component._onEnableCalled = false;
        Guarded(component, "OnDisable", [&] { component.OnDisable(); });
    }
}

void SceneManager::RunPendingStarts()
{
    World& w = W();
    ++w.iterating;
    struct Cursor {
        World& w;
        std::size_t outer;
        ~Cursor() { w.startCursor = outer; }
    } cursor{w, std::exchange(w.startCursor, 0)};
    for (std::size_t& i = w.startCursor; i < w.pendingStart.size(); ++i) {
        Component* component = w.pendingStart[i];
        if (!component->IsAlive() || component->_started) {
            continue;
        }
        if (component->_onEnableCalled) {
            component->_started = true;
            component->_startQueued = false;
            Guarded(*component, "Start", [&] { component->Start(); });
        } else {
            // Disabled before its first frame: it starts when it is enabled again.
            component->_startParked = true;
        }
    }
    w.startCursor = cursor.outer;
    w.pendingStart.clear();
    w.pendingStart.swap(w.pendingStartKept);
    --w.iterating;
}

void SceneManager::UnparkStart(Component& component)
{
    World& w = W();
    component._startParked = false;
    const auto before = [](std::uint64_t order, const Component* queued) { return order < queued->_startOrder; };
    // Both lists are in start order. While the starts run, a place the walk has passed is taken in the next
    // run, as the component would have been had it stayed in the list.
    const bool passed = w.startCursor != World::NoStartWalk && w.startCursor < w.pendingStart.size() &&
                        component._startOrder < w.pendingStart[w.startCursor]->_startOrder;
    std::vector<Component*>& list = passed ? w.pendingStartKept : w.pendingStart;
    list.insert(std::upper_bound(list.begin(), list.end(), component._startOrder, before), &component);
}

void SceneManager::RunBehaviours(const char* name, void (Component::*callback)())
{
    World& w = W();
    ++w.iterating;
    // Components added during the walk get their first call next frame, after their Start.
    const std::size_t count = w.behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = w.behaviours[i];
        if (component->_started && component->_onEnableCalled && component->IsAlive()) {
            Guarded(*component, name, [&] { (component->*callback)(); });
        }
    }
    --w.iterating;
}

void SceneManager::RunFrameCallback(const char* name, void (Component::*callback)(), std::vector<Component*>& list,
                                    std::uint8_t skipBit)
{
    World& w = W();
    ++w.iterating;
    // The walk of RunBehaviours over the components that may do something in this callback; those whose
    // default just said they do nothing leave the list after the walk, in order.
    const std::size_t count = list.size();
    bool skipped = false;
    for (std::size_t i = 0; i < count; ++i) {
        // Bound by memory with many components (a health bar per enemy): the flags, the vtable pointer and
        // a derived type's first fields are asked for a few components ahead.
        if (i + FrameWalkAhead < count) {
            Core::Prefetch(list[i + FrameWalkAhead], 128);
        }
        Component* component = list[i];
        if (component->_started && component->_onEnableCalled && component->IsAlive()) {
            Guarded(*component, name, [&] { (component->*callback)(); });
            skipped = skipped || (component->_skipFrameCallbacks & skipBit) != 0;
        }
    }
    --w.iterating;
    if (!skipped) {
        return;
    }
    // Every component of a type whose default just ran keeps that default too: those the walk did not call
    // (inactive, not started yet) leave with it.
    bool learned = false;
    for (Component* component : list) {
        if ((component->_skipFrameCallbacks & skipBit) != 0) {
            learned = LearnSkip(typeid(*component), skipBit) || learned;
        }
    }
    std::erase_if(list, [learned, skipBit](Component* c) {
        if ((c->_skipFrameCallbacks & skipBit) == 0 && learned && (KnownSkips(typeid(*c)) & skipBit) != 0) {
            c->_skipFrameCallbacks |= skipBit;
        }
        return (c->_skipFrameCallbacks & skipBit) != 0;
    });
}

void SceneManager::RunFixedUpdate()
{
    RunPendingStarts();
    RunFrameCallback("FixedUpdate", &Component::FixedUpdate, W().fixedUpdates, Component::SkipFixedUpdate);
}

void SceneManager::RunUpdate()
{
    RunPendingStarts();
    RunFrameCallback("Update", &Component::Update, W().updates, Component::SkipUpdate);
}

void SceneManager::RunLateUpdate() { RunFrameCallback("LateUpdate", &Component::LateUpdate, W().lateUpdates, Component::SkipLateUpdate); }

void SceneManager::RunApplicationQuit() { RunBehaviours("OnApplicationQuit", &Component::OnApplicationQuit); }

void SceneManager::QueueDestroy(GameObject& object)
{
    object._destroyPending = true;
    W().destroyObjects.emplace_back(&object);
    object.NotifyChanged(Change::Tree);
}

void SceneManager::QueueDestroy(Component& component)
{
    component._destroyPending = true;
    W().destroyComponents.emplace_back(&component);
    component.NotifyChanged(Change::Tree);
}

void SceneManager::RunEndOfFrame()
{
    World& w = W();
    // Memory is freed once, after every removal of this pass: OnDestroy may still read its neighbours.
    ++w.iterating;
    // OnDestroy may destroy more; those go in this same pass.
    for (std::size_t i = 0; i < w.destroyComponents.size(); ++i) {
        if (auto* component = w.destroyComponents[i].Get()) {
            DestroyComponentNow(*component);
        }
    }
    w.destroyComponents.clear();
    for (std::size_t i = 0; i < w.destroyObjects.size(); ++i) {
        if (auto* object = w.destroyObjects[i].Get()) {
            DestroyNow(*object);
        }
        for (std::size_t j = 0; j < w.destroyComponents.size(); ++j) {
            if (auto* component = w.destroyComponents[j].Get()) {
                DestroyComponentNow(*component);
            }
        }
        w.destroyComponents.clear();
    }
    w.destroyObjects.clear();
    --w.iterating;
    Compact();
    if (SwapHook()) {
        auto hook = SwapHook();
        hook();
    }
}

void SceneManager::SetSceneSwapHook(EndOfFrameHook hook)
{
    SwapHook() = std::move(hook);
}

std::uint64_t SceneManager::Generation()
{
    return W().generation;
}

SceneManager::ListenerId SceneManager::AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener)
{
    const auto id = W().nextListener++;
    W().loadedListeners.emplace_back(id, std::move(listener));
    return id;
}

SceneManager::ListenerId SceneManager::AddSceneUnloadedListener(std::function<void(Scene&)> listener)
{
    const auto id = W().nextListener++;
    W().unloadedListeners.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::RemoveListener(ListenerId id)
{
    std::erase_if(W().loadedListeners, [id](const auto& l) { return l.first == id; });
    std::erase_if(W().unloadedListeners, [id](const auto& l) { return l.first == id; });
}

namespace {
struct AfterFirstScene {
    bool Loaded = false;
    std::vector<std::function<void()>> Callbacks;
};
// Process-wide and apart from the world, so that static initialisers of other files may use it.
AfterFirstScene& FirstScene()
{
    static AfterFirstScene state;
    return state;
}
} // namespace

void SceneManager::RunAfterFirstSceneLoad(std::function<void()> callback)
{
    if (FirstScene().Loaded) {
        callback();
        return;
    }
    FirstScene().Callbacks.push_back(std::move(callback));
}

bool SceneManager::FirstSceneLoaded()
{
    return FirstScene().Loaded;
}

void SceneManager::NotifySceneLoaded(Scene& scene, LoadSceneMode mode)
{
    if (!FirstScene().Loaded) {
        FirstScene().Loaded = true;
        for (const auto& callback : std::exchange(FirstScene().Callbacks, {})) {
            try {
                callback();
            } catch (const std::exception& error) {
                Log::Error("a first-scene callback failed: {}", error.what());
            }
        }
    }
    const auto listeners = W().loadedListeners;
    for (const auto& [id, listener] : listeners) {
        try {
            listener(scene, mode);
        } catch (const std::exception& error) {
            Log::Error("sceneLoaded listener failed for '{}': {}", scene.Name(), error.what());
        }
    }
}

void SceneManager::DestroyComponentNow(Component& component)
{
    World& w = W();
    CallbackScope scope;
    GameObject& object = *component._gameObject;
    object.NotifyChanged(Change::Tree);
    DeactivateComponent(component);
    if (component._awoken) {
        Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
    }
    auto it = std::find_if(object._components.begin(), object._components.end(),
                           [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    if (it != object._components.end()) {
        component.MarkDead();
        w.removedComponents.push_back(std::move(*it));
        object._components.erase(it);
        w.needsCompaction = true;
    }
}

void SceneManager::DestroyNow(GameObject& root)
{
    World& w = W();
    CallbackScope scope;
    root.NotifyChanged(Change::Tree);
    std::vector<GameObject*> subtree;
    CollectPreOrder(root, subtree);
    for (auto* object : subtree) {
        object->_destroyPending = true;
    }
    // Everything still enabled is disabled first, parents before children, then destroyed children first.
    for (auto* object : subtree) {
        for (std::size_t i = 0; i < object->_components.size(); ++i) {
            DeactivateComponent(*object->_components[i]);
        }
        object->SetActiveInHierarchy(false);
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* object = *it;
        for (std::size_t i = 0; i < object->_components.size(); ++i) {
            Component& component = *object->_components[i];
            if (component._awoken && component.IsAlive()) {
                component._awoken = false;
                Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
            }
        }
    }
    // Children created by OnDestroy callbacks go too.
    subtree.clear();
    CollectPreOrder(root, subtree);
    if (Transform* parent = root._transform->Parent()) {
        std::erase(parent->_children, root._transform);
        root._transform->_parent = nullptr;
        root._transform->Invalidate();
    } else {
        RemoveRoot(root);
    }
    for (auto* object : subtree) {
        for (auto& component : object->_components) {
            component->MarkDead();
        }
        object->MarkDead();
    }
    w.needsCompaction = true;
}

void SceneManager::Compact()
{
    CompactNow();
}

void SceneManager::CompactNow()
{
    World& w = W();
    if (!w.needsCompaction || w.iterating > 0) {
        return;
    }
    w.needsCompaction = false;
    std::erase_if(w.behaviours, [](Component* c) { return !c->IsAlive(); });
    for (auto* list : {&w.fixedUpdates, &w.updates, &w.lateUpdates}) {
        std::erase_if(*list, [](Component* c) { return !c->IsAlive(); });
    }
    std::erase_if(w.pendingStart, [](Component* c) { return !c->IsAlive(); });
    std::erase_if(w.pendingStartKept, [](Component* c) { return !c->IsAlive(); });
    std::erase_if(w.objects, [](GameObject* o) { return !o->IsAlive(); });
    w.removedComponents.clear();
    std::erase_if(w.owned, [](const std::unique_ptr<GameObject>& o) { return !o->IsAlive(); });
}

} // namespace Engine::Scene
